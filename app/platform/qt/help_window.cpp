// The help window (see help_window.h).
//
// Threads: main thread only.
#include "app/platform/qt/help_window.h"

#include <QVBoxLayout>

#include "app/platform/qt/pointer_icons.h"

namespace qtview {

// Builds one reusable window, a bold heading over a text browser that takes the spare height, and
// show_panel refills it for each request. Links in the text are not followed.
HelpWindow::HelpWindow() : title_(new QLabel(this)), text_(new QTextBrowser(this)) {
    setWindowFlag(Qt::Window);
    setWindowIcon(program_icon());
    QFont heading = title_->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    title_->setFont(heading);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    text_->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(text_, 1);
    resize(480, 360);
}

void HelpWindow::show_panel(const winmodel::HelpPanelRequest& panel) {
    setWindowTitle(QString::fromStdString(panel.window_title));
    title_->setText(QString::fromStdString(panel.panel_title));
    // Plain text keeps characters such as < in a panel from being read as markup.
    text_->setPlainText(QString::fromStdString(panel.panel_text));
    title_->setAccessibleName(title_->text());
    text_->setAccessibleName(title_->text());
    show();
    // show does nothing for a window already open, so raising and activating bring it forward for
    // a later panel.
    raise();
    activateWindow();
}

}  // namespace qtview
