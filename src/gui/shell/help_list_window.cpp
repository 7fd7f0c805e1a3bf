/*
 * Provides the rows and texts of the help list and the window that shows them. Row names and texts
 * come from HelpTopics in order, and HelpRowText puts a banner line above each topic's text except
 * on separator rows. The window fills a list with the names and shows the chosen row's text in a
 * read-only pane. Stored texts use CR LF breaks, which DisplayText turns into LF for the pane and
 * ShownText turns back.
 */
#include "gui/shell/help_list_window.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>

#include "gui/common/tool_window.h"
#include "gui/shell/help_topics.h"

namespace proseloom {
namespace {

// A row whose name equals this string gets its text back bare, with no banner line.
const QString kSeparatorRow = QStringLiteral("——————————");

// Only CR LF pairs are replaced, so a CR or LF standing alone passes through unchanged.
QString DisplayText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

QStringList HelpRowNames() {
    QStringList names;
    for (const HelpTopic& topic : HelpTopics()) names << QString::fromUtf8(topic.name);
    return names;
}

QString HelpRowText(int row) {
    const auto& topics = HelpTopics();
    if (row < 0 || row >= static_cast<int>(topics.size())) return {};
    const QString name = QString::fromUtf8(topics[row].name);
    const QString text = QString::fromUtf8(topics[row].text);
    if (name == kSeparatorRow) return text;
    // For a topic named "A" with text "T" this gives two CR LF pairs, the line "=========== A
    // ===========", two more CR LF pairs, then "T".
    return u"\r\n\r\n=========== " + name + u" ===========\r\n\r\n" + text;
}

HelpListWindow::HelpListWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpListWindow"));
    setWindowTitle(QStringLiteral("软件概念帮助列表（更多请点击 软件主页 查看视频教程）"));
    CloseOnEscape(this);
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("列表框"));
    list->addItems(HelpRowNames());
    list->setMaximumWidth(220);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("编辑框"));
    text->setReadOnly(true);
    text->setPlainText(QStringLiteral("点击左边帮助列表，可显示对应帮助文本"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(text, 1);
    // Row -1, which the list reports when it has no current row, leaves the text shown before.
    connect(list, &QListWidget::currentRowChanged, this, [text](int row) {
        if (row >= 0) text->setPlainText(DisplayText(HelpRowText(row)));
    });
    resize(760, 520);
}

void HelpListWindow::ChooseRow(int row) {
    // Both lookups rely on the object names given to the list and the text pane in the
    // constructor.
    findChild<QListWidget*>(QStringLiteral("列表框"))->setCurrentRow(row);
}

QString HelpListWindow::ShownText() const {
    QString text = findChild<QPlainTextEdit*>(QStringLiteral("编辑框"))->toPlainText();
    // Every LF becomes CR LF, so text that came in with CR LF breaks and was shown with LF comes
    // back exactly as it was stored.
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace proseloom
