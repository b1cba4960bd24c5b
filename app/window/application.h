// The application object. Its event dispatch is the backstop of the handler guards:
// an error that escapes an event anyway is shown with its text, and the program goes on.
#pragma once

#include <functional>

#include <QApplication>
#include <QString>

namespace marrowick {

class Application : public QApplication {
 public:
  using ErrorReporter = std::function<void(const QString& text)>;

  Application(int& argc, char** argv);

  // Who shows an escaped error; until one is set, errors are written to standard error.
  void SetErrorReporter(ErrorReporter reporter) { reporter_ = std::move(reporter); }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Report(const QString& text);

  ErrorReporter reporter_;
};

}  // namespace marrowick
