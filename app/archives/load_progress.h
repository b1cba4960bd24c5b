// The progress dialog of a long load: it appears once loading has run for about half
// a second (or at once for an archive large enough to take that long) and names the
// archive being read. It has no cancel button: a load always runs to its end.
#pragma once

#include <memory>
#include <string>

#include <QElapsedTimer>

class QProgressDialog;
class QWidget;

namespace marrowick {

class LoadProgress {
 public:
  static constexpr int ShowAfterMilliseconds = 500;
  // Archives at least this large take about half a second on their own.
  static constexpr long long LargeArchiveBytes = 32LL * 1024 * 1024;

  explicit LoadProgress(QWidget* parent);
  ~LoadProgress();
  LoadProgress(const LoadProgress&) = delete;
  LoadProgress& operator=(const LoadProgress&) = delete;

  // Called before each archive is read.
  void BeforeLoad(const std::string& path);

  // Whether the dialog has been shown (for tests).
  bool Shown() const { return dialog_ != nullptr; }

 private:
  QWidget* parent_;
  QElapsedTimer started_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace marrowick
