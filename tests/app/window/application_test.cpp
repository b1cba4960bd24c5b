// The last line of defence: an error that escapes an event reaches the user as a
// message, and the program goes on.
#include <stdexcept>

#include <QTest>

#include "app/window/application.h"
#include "store/tables/errors.h"

using namespace marrowick;

namespace {

// Raises the given error from its event handling, as a faulty handler would.
class Raising : public QObject {
 public:
  std::function<void()> Raise;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) Raise();
    return QObject::event(event);
  }
};

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void escapedErrorsAreShownWithTheirText_data();
  void escapedErrorsAreShownWithTheirText();
};

void ApplicationTest::escapedErrorsAreShownWithTheirText_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text");
  QTest::newRow("range") << 0 << "Range check error";
  QTest::newRow("overflow") << 1 << "Integer overflow";
  QTest::newRow("memory") << 2 << "Out of memory";
  QTest::newRow("unknown") << 3 << "Unknown error";
}

void ApplicationTest::escapedErrorsAreShownWithTheirText() {
  QFETCH(int, kind);
  QFETCH(QString, text);
  auto* application = static_cast<Application*>(QCoreApplication::instance());
  QStringList shown;
  application->SetErrorReporter([&shown](const QString& message) { shown.append(message); });

  Raising target;
  target.Raise = [kind] {
    switch (kind) {
      case 0: throw RangeError();
      case 1: throw OverflowError();
      case 2: throw std::bad_alloc();
      default: throw 42;
    }
  };
  QEvent event(QEvent::User);
  QCOMPARE(QCoreApplication::sendEvent(&target, &event), false);
  QCOMPARE(shown, QStringList{text});

  // Posted events too, and the loop goes on with the next one.
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  bool next = false;
  QMetaObject::invokeMethod(
      &target, [&next] { next = true; }, Qt::QueuedConnection);
  QTRY_VERIFY(next);
  QCOMPARE(shown, (QStringList{text, text}));
  application->SetErrorReporter({});
}

int main(int argc, char** argv) {
  Application application(argc, argv);
  ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
