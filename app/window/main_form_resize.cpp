// The resize rules: the window's controls placed for its current size. Up to the
// design size (a 552 x 400 client area) every control keeps its design place; beyond
// it, width and height apart, the panels grow with the window and the Edit Page's
// buttons stay centred. The rules compare the outer size, the client area plus a fixed
// frame, so that the layout is the same under every window manager. The window itself
// cannot be made smaller than the design size, which would cut controls off.
#include "app/window/main_form.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "app/archives/disk_change_bar.h"

namespace marrowick {

namespace {

// MainPanelControl fills MainPanel inside its sunken frame: 546 x 363 in 552 x 369.
constexpr int PageControlInset = 3;

}  // namespace

void TMainForm::FitPageControl() {
  QRect area = MainPanel->rect().adjusted(PageControlInset, PageControlInset, -PageControlInset, -PageControlInset);
  // The bar that tells of archives changed on disk takes the top while it shows.
  if (DiskChangeBar* bar = archives_ != nullptr ? archives_->Bar() : nullptr; bar != nullptr && !bar->isHidden()) {
    const int height = bar->sizeHint().height();
    bar->setGeometry(area.x(), area.y(), area.width(), height);
    area.setTop(area.top() + height);
  }
  MainPanelControl->setGeometry(area);
}

void TMainForm::FormResize() {
  const QWidget& client = *centralWidget();
  // The outer size the rules test: the client area plus the fixed frame.
  const int outerWidth = client.width() + FrameWidth;
  const int outerHeight = client.height() + FrameHeight;
  const int designWidth = DesignClientWidth + FrameWidth;     // 560
  const int designHeight = DesignClientHeight + FrameHeight;  // 446

  // The Edit Page's controls that the rules place.
  QPlainTextEdit* const EditMemo = editPage_->Memo();
  QPushButton* const EditSave = editPage_->SaveButton();
  QPushButton* const EditCancel = editPage_->CancelButton();

  // The top bevel stretches across the client area (it is aligned, not placed).
  Bevel1->setGeometry(0, 0, client.width(), 2);

  // Width rule.
  if (outerWidth <= designWidth) {
    MainPanel->resize(552, MainPanel->height());
    FitPageControl();
    Panel1->setGeometry(0, Panel1->y(), 105, Panel1->height());
    Panel2->setGeometry(106, Panel2->y(), 443, Panel2->height());
    EditMemo->resize(538, EditMemo->height());
    EditSave->move(184, EditSave->y());
    EditCancel->move(279, EditCancel->y());
  } else {
    MainPanel->resize(client.width(), MainPanel->height());
    FitPageControl();
    const int pageWidth = MainPanelControl->width();
    Panel1->setGeometry(1, Panel1->y(), 104, Panel1->height());
    Panel2->resize(client.width() - 108, Panel2->height());
    EditMemo->resize(pageWidth - 8, EditMemo->height());
    EditSave->move(pageWidth / 2 - EditSave->width() - 18, EditSave->y());
    EditCancel->move(pageWidth / 2 + 2, EditCancel->y());
  }

  // Height rule.
  if (outerHeight <= designHeight) {
    MainPanel->resize(MainPanel->width(), 369);
    FitPageControl();
    Panel1->move(Panel1->x(), 374);
    Panel2->move(Panel2->x(), Panel1->y());
    EditMemo->resize(EditMemo->width(), 249);
    EditSave->move(EditSave->x(), 292);
    EditCancel->move(EditCancel->x(), EditSave->y());
  } else {
    MainPanel->resize(MainPanel->width(), client.height() - 31);
    FitPageControl();
    const int pageHeight = MainPanelControl->height();
    Panel1->move(Panel1->x(), client.height() - 26);
    Panel2->move(Panel2->x(), Panel1->y());
    EditMemo->resize(EditMemo->width(), pageHeight - 114);
    EditSave->move(EditSave->x(), pageHeight - 71);
    EditCancel->move(EditCancel->x(), EditSave->y());
  }

  // The find bar stays in the buttons' row, its right edge on the editor's.
  editPage_->FindBar()->move(EditMemo->x() + EditMemo->width() - EditPage::FindBarWidth, EditSave->y());
}

}  // namespace marrowick
