// The Files tab's view of one file: its text (definition files coloured as on the Edit
// Page), its picture (a PCX file), or its bytes in hexadecimal for anything else, with
// a line above that names the file and says what is shown.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;

namespace marrowick {

class DefinitionHighlighter;

class FilePreview : public QWidget {
 public:
  // The most bytes the hexadecimal view shows of a file.
  static constexpr std::size_t HexLimit = 256 * 1024;

  explicit FilePreview(QWidget* parent = nullptr);
  ~FilePreview() override;

  // Shows the file of path inside an archive (for its kind) with its content.
  void Show(const std::string& path, std::span<const std::byte> content);
  // Shows a sentence instead of a file: nothing chosen, a folder, a file that cannot be read.
  void ShowNote(const QString& text);

  // What it shows, for tests and for the look.
  enum class Kind { Note, Text, Picture, Hex };
  Kind Shown() const { return shown_; }
  QPlainTextEdit* TextView() const { return text_; }
  QPlainTextEdit* HexView() const { return hex_; }
  QLabel* PictureView() const { return picture_; }
  QLabel* Caption() const { return caption_; }

 private:
  QLabel* caption_;
  QStackedWidget* pages_;
  QLabel* note_;
  QPlainTextEdit* text_;
  QScrollArea* pictureArea_;
  QLabel* picture_;
  QPlainTextEdit* hex_;
  DefinitionHighlighter* highlighter_ = nullptr;
  Kind shown_ = Kind::Note;
};

// The lines of the hexadecimal view: offset, sixteen bytes, and those bytes as
// Latin-1 text (a dot for a control character), at most limit bytes.
QString HexLines(std::span<const std::byte> content, std::size_t limit);

}  // namespace marrowick
