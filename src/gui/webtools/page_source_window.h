#pragma once

#include <QWidget>

#include "gui/common/stoppable_work.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace proseloom {

class SafeWebView;
class SettingsFile;

// 网页代码查看器: reads a page's source (right click: with its relative addresses completed),
// finds text in it, shows it rendered in the safe web view. A read waits on the window's thread
// handling events; pressing 读取网址 again, closing the window or ending the program stops it.
class PageSourceWindow : public QWidget, public StoppableWork {
    Q_OBJECT
public:
    PageSourceWindow(SettingsFile& settings, QWidget* parent = nullptr);
    ~PageSourceWindow() override;

    bool IsWorking() const override { return m_reading; }
    void StopForExit() override { m_stop = true; }

    // A press of 读取网址 (complete: the right click; worker: Ctrl held).
    void Read(bool complete, bool worker);
    // A press of 查找字符 (backward: the right click).
    void Find(bool backward);
    // Shows the clipboard as source, rendered.
    void PasteSource();
    // The web view once browser mode was first used; null before.
    SafeWebView* WebView() const { return m_web; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ApplyBrowserMode();

    SettingsFile& m_settings;
    QLineEdit* m_address = nullptr;
    QPushButton* m_read = nullptr;
    QComboBox* m_encoding = nullptr;
    QCheckBox* m_browser = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPlainTextEdit* m_source = nullptr;
    SafeWebView* m_web = nullptr;  // made on first use: Qt WebEngine is slow to start
    QLineEdit* m_keyword = nullptr;
    QPushButton* m_find = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    bool m_restored = false;
    bool m_reading = false;
    bool m_stop = false;
    bool m_closeAfterRead = false;
};

}  // namespace proseloom
