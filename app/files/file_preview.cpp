/*
 * Picks how a file is shown from its extension and bytes, fills one page of a stack and turns to
 * it. Show tries a PCX picture first, then text, and falls back to the lines that HexLines builds.
 * Wherever the page changes, the caption, the current page and shown_ are set together, so that
 * Shown() agrees with what is visible. A highlighter belongs to one definition text: Show drops
 * the old one before it fills a page and makes a new one only for a definition file.
 */
#include "app/files/file_preview.h"

#include <algorithm>
#include <string_view>

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/dialogs/message_text.h"
#include "app/edit_page/definition_highlighter.h"
#include "app/edit_page/editor_font.h"
#include "archive/format/path.h"
#include "store/picture/pcx_image.h"

namespace marrowick {
namespace {

// Only a dot in the last level counts: in "maps.old\readme" the dot at 4 lies before the backslash
// at 8, so the result is empty. "pics\Logo.PCX" gives "pcx", in lower case because the callers
// compare with lower-case names.
std::string ExtensionOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('\\');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return archive::LowerCaseName(std::string_view(path).substr(dot + 1));
}

// The definition files of the four tables and the game's other text of that syntax.
bool IsDefinitionFile(const std::string& extension) {
  return extension == "fbi" || extension == "tdf" || extension == "gui" || extension == "ota";
}

// Text: no byte below 0x20 but tab, CR, LF and form feed (Latin-1 letters are text).
bool LooksLikeText(std::span<const std::byte> content) {
  // One zero byte is enough to fail the test. Empty content passes, so an empty file is shown as
  // text unless its extension is pcx.
  return std::all_of(content.begin(), content.end(), [](std::byte b) {
    const auto c = static_cast<unsigned char>(b);
    return c >= 0x20 || c == '\t' || c == '\r' || c == '\n' || c == '\f';
  });
}

QPlainTextEdit* ReadOnlyText(const char* name, QWidget* parent) {
  auto* view = new QPlainTextEdit(parent);
  view->setObjectName(name);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  return view;
}

}  // namespace

QString HexLines(std::span<const std::byte> content, std::size_t limit) {
  static constexpr char Digits[] = "0123456789abcdef";
  const std::size_t shown = std::min(content.size(), limit);
  std::string text;
  // A full line takes 77 characters: 8 offset digits, 2 blanks, 49 for the bytes with the wider
  // gap in the middle, 1 blank, 16 letters and the line end. The 80 more leave room for a shorter
  // last line.
  text.reserve(shown / 16 * 78 + 80);
  for (std::size_t line = 0; line < shown; line += 16) {
    // Eight digits from the highest four bits down: offset 0x1230 gives "00001230".
    for (int shift = 28; shift >= 0; shift -= 4) text += Digits[(line >> shift) & 0xF];
    text += "  ";
    std::string letters;
    for (std::size_t i = line; i < line + 16; ++i) {
      if (i < shown) {
        const auto c = static_cast<unsigned char>(content[i]);
        text += Digits[c >> 4];
        text += Digits[c & 0xF];
        letters += c < 0x20 || (c >= 0x7F && c < 0xA0) ? '.' : static_cast<char>(c);
      } else {
        // Blanks stand in for missing bytes, so that the letters of a short last line keep their
        // column: of 20 bytes, the second line holds 4 and leaves 12 places blank.
        text += "  ";
      }
      text += i % 16 == 7 ? "  " : " ";
    }
    text += ' ';
    text += letters;
    text += '\n';
  }
  QString lines = Latin1(text);
  // With a limit of 262144, content of 300000 bytes ends in "... 37856 more bytes".
  if (shown < content.size()) lines += QStringLiteral("... %1 more bytes\n").arg(content.size() - shown);
  return lines;
}

FilePreview::FilePreview(QWidget* parent) : QWidget(parent) {
  setObjectName("FilePreview");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  caption_ = new QLabel(this);
  caption_->setObjectName("FilePreviewCaption");
  caption_->setTextFormat(Qt::PlainText);
  layout->addWidget(caption_);
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_, 1);
  note_ = new QLabel(pages_);
  note_->setObjectName("FilePreviewNote");
  note_->setAlignment(Qt::AlignCenter);
  note_->setWordWrap(true);
  note_->setTextFormat(Qt::PlainText);
  text_ = ReadOnlyText("FilePreviewText", pages_);
  text_->setFont(EditorFont());
  // Tab stops of four characters, as the Edit Page shows definitions.
  text_->setTabStopDistance(4 * QFontMetricsF(text_->font()).horizontalAdvance(u' '));
  hex_ = ReadOnlyText("FilePreviewHex", pages_);
  hex_->setFont(EditorFont());
  pictureArea_ = new QScrollArea(pages_);
  // Made without a parent, as setWidget below hands it to the scroll area, which then owns it.
  picture_ = new QLabel;
  picture_->setObjectName("FilePreviewPicture");
  picture_->setAlignment(Qt::AlignCenter);
  pictureArea_->setWidget(picture_);
  pictureArea_->setWidgetResizable(true);
  for (QWidget* page : {static_cast<QWidget*>(note_), static_cast<QWidget*>(text_), static_cast<QWidget*>(pictureArea_),
                        static_cast<QWidget*>(hex_)}) {
    pages_->addWidget(page);
  }
  ShowNote(tr("Choose a file to see it here."));
}

FilePreview::~FilePreview() = default;

// Leaves the other pages as they were, so TextView() and HexView() may still hold an earlier file;
// Shown() tells whether they count.
void FilePreview::ShowNote(const QString& text) {
  caption_->clear();
  note_->setText(text);
  pages_->setCurrentWidget(note_);
  shown_ = Kind::Note;
}

void FilePreview::Show(const std::string& path, std::span<const std::byte> content) {
  const std::string extension = ExtensionOf(path);
  const QString name = Latin1(path);
  // The highlighter colours only the text it was made for.
  delete highlighter_;
  highlighter_ = nullptr;
  if (extension == "pcx") {
    const auto image = ReadPcxImage(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    if (image) {
      // The QImage only borrows the decoded pixels, which go when image does, hence the copy. The
      // row length is given because rows are packed: a picture 5 wide has 15 bytes a row, where
      // QImage would otherwise expect 16.
      const QImage shown(image->Pixels.data(), static_cast<int>(image->Width), static_cast<int>(image->Height),
                         static_cast<qsizetype>(image->Width) * 3, QImage::Format_RGB888);
      picture_->setPixmap(QPixmap::fromImage(shown.copy()));
      caption_->setText(tr("%1 \u2014 picture, %2 \u00D7 %3").arg(name).arg(image->Width).arg(image->Height));
      pages_->setCurrentWidget(pictureArea_);
      shown_ = Kind::Picture;
      return;
    }
    // A pcx file that cannot be read ends here and does not reach the text test, even if its bytes
    // would pass it.
    hex_->setPlainText(HexLines(content, HexLimit));
    caption_->setText(
        tr("%1 \u2014 not a picture that can be shown (%2); its bytes:").arg(name, MessageText(image.message())));
    pages_->setCurrentWidget(hex_);
    shown_ = Kind::Hex;
    return;
  }
  // A definition extension is enough by itself, even with control bytes in the content; other
  // files must pass the byte test.
  if (IsDefinitionFile(extension) || LooksLikeText(content)) {
    text_->setPlainText(Latin1(std::string(reinterpret_cast<const char*>(content.data()), content.size())));
    if (IsDefinitionFile(extension)) {
      highlighter_ = new DefinitionHighlighter(text_->document(), text_->palette());
      highlighter_->rehighlight();  // now, not once the event loop runs
    }
    caption_->setText(tr("%1 \u2014 text, %2 bytes").arg(name).arg(content.size()));
    pages_->setCurrentWidget(text_);
    shown_ = Kind::Text;
    return;
  }
  hex_->setPlainText(HexLines(content, HexLimit));
  caption_->setText(tr("%1 \u2014 %2 bytes").arg(name).arg(content.size()));
  pages_->setCurrentWidget(hex_);
  shown_ = Kind::Hex;
}

}  // namespace marrowick
