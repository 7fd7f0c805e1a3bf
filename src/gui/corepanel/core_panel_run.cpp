// 生成 and 预览: a run on the panel's thread that keeps the window answering.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "core/engine/capacity.h"
#include "core/library/store_lookup.h"
#include "core/settings/data_folder.h"
#include "core/textio/paths.h"
#include "core/textio/text_utils.h"
#include "gui/common/prompter.h"
#include "gui/common/tool_window.h"
#include "gui/common/work_pacing.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/element_panel_widget.h"
#include "gui/corepanel/generation_bar.h"
#include "gui/corepanel/import_export_window.h"
#include "gui/corepanel/library_toolbar.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/originality_window.h"
#include "gui/corepanel/panel_text.h"
#include "gui/corepanel/title_settings_box.h"
#include "gui/webtools/preview_window.h"

namespace proseloom {

using namespace panel_text;

void CorePanel::ConnectRun() {
    // Both Generate and Preview also act as stop buttons for their own run, so the same signal
    // starts a run or asks it to stop.
    connect(m_bar, &GenerationBar::generateClicked, this, &CorePanel::Generate);
    connect(m_bar, &GenerationBar::previewClicked, this, &CorePanel::Preview);
    // The options menu drops down from the bottom-left corner of the bar's button named 选项; if no
    // such button is found, it opens at the mouse pointer.
    connect(m_bar, &GenerationBar::optionsClicked, this, [this] {
        auto* button = m_bar->findChild<QPushButton*>(QStringLiteral("选项"));
        m_optionMenu->popup(button ? button->mapToGlobal(QPoint(0, button->height()))
                                   : QCursor::pos());
    });
    connect(m_bar, &GenerationBar::titleBoxToggled, this, &CorePanel::ToggleTitleBox);
    // A mode change in the title box is mirrored in the bar.
    connect(m_titleBox, &TitleSettingsBox::modeChanged, m_bar, &GenerationBar::ShowMode);
}

void CorePanel::ToggleTitleBox(bool show) {
    m_titleBox->setVisible(show);
    SetLayout(CurrentLayout());  // the element area gives way to the box while it is shown
    m_bar->ShowTitleBoxState(show);
    // The box's settings are written out when it is hidden, and only once the panel has loaded, so
    // a hide during loading writes nothing.
    if (!show && m_loaded) SaveState();
}

bool CorePanel::PrepareRun(RunChoices& choices, RunSelection& selection) {
    // A 是 saves first, so the run reads the saved text.
    if (!ConfirmLeave(m_templates) || !ConfirmLeave(m_elements)) return false;
    // The bar and title box write into m_settings before ReadSavedChoices reads it back, so the
    // run uses what those controls show now.
    m_bar->Save(m_settings);
    m_titleBox->Save(m_settings);
    choices = ReadSavedChoices(m_settings);  // the same reading as the command line's
    // These three switches come from the ticks in the option menu and override whatever
    // ReadSavedChoices set for them.
    choices.options.crossElementSame = OptionTicked("跨元素调用相同");
    choices.options.stopOnExhaustion = OptionTicked("任一元素调完全局停止生成");
    choices.options.onlySleepingElements = OptionTicked("    仅限调完休眠元素");
    choices.settings.output.protectedFolder = FolderOf(TemplateStoreFolder(S(m_dataFolder)));
    // Templates come from the tree's current item, described by its kind, library, text and record
    // number; with no current item, nothing is collected here.
    if (QTreeWidgetItem* item = m_templates.tree->currentItem()) {
        TreeItem chosen{LibraryTreeView::NodeKind(item), S(LibraryTreeView::LibraryName(item)),
                        S(item->text(0)), LibraryTreeView::RecordNumber(item), 0};
        // A failed collection stops the run before it starts and shows the reason.
        if (Status read = CollectTemplates(m_data, chosen, selection); !read) {
            CurrentPrompter().Warn(this, QStringLiteral("生成"), Q(read.Message()));
            return false;
        }
    }
    // Every checked element library is passed by its shown name.
    for (int index : m_elements.tree->CheckedIndices())
        selection.elementLibraries.push_back(S(m_elements.tree->ItemAt(index)->text(0)));
    selection.lookup = StoreElementLookup(m_index, m_data.Store(LibraryKind::Element));
    return true;
}

RunCallbacks CorePanel::Callbacks(RunKind kind) {
    // Both callbacks share one pacer, and the caption gate lives as long as the callbacks that
    // hold it, not just this call.
    auto events = std::make_shared<EventPacer>();
    auto caption = std::make_shared<IntervalGate>(kCaptionMillis);
    RunCallbacks callbacks;
    callbacks.stopRequested = [this] { return m_stopRequested; };
    callbacks.step = [events] { events->Step(); };
    // The caption shows the count written, at most once per kCaptionMillis, e.g. 37 on the button.
    // Once a stop is asked it is left alone so 稍等 stays. Returning false tells the run to end.
    callbacks.progress = [this, kind, events, caption](int written, int, int) {
        if (kind == RunKind::Generate && !m_stopRequested && caption->Due())
            m_bar->SetGenerateCaption(QString::number(written));
        events->Step();
        return !m_stopRequested;
    };
    return callbacks;
}

void CorePanel::SetRunning(RunKind kind) {
    m_run = kind;
    const bool idle = kind == RunKind::None;
    // Nothing that changes libraries or the selection while a run reads them.
    for (Area* area : {&m_templates, &m_elements}) {
        area->tree->setEnabled(idle);
        area->toolbar->setEnabled(idle);
    }
    // The element panel stays off for a pageless element, even when idle.
    m_panel->setEnabled(idle && !m_elements.pagelessElement);
    m_titleBox->setEnabled(idle);
    for (QAction* action : m_optionMenu->actions()) action->setEnabled(idle);
    // Back to idle, the loop above has enabled every action; this one then follows the tick of
    // 任一元素调完全局停止生成.
    if (idle) {
        const bool stop = OptionTicked("任一元素调完全局停止生成");
        m_optionMenu->findChild<QAction*>(QStringLiteral("仅限调完休眠元素"))->setEnabled(stop);
    }
}

bool CorePanel::AgreeToStopForExit() {
    // With no import/export window there is nothing to ask, so exit is agreed.
    return !m_importExport || m_importExport->AgreeToStopForExit();
}

void CorePanel::StopForExit() {
    // Batch wrapping runs to its end: each of its files is replaced whole, and the user asked for
    // all of them.
    if (m_importExport) m_importExport->RequestStop();
    if (m_originality) m_originality->RequestStop();
    // Only a running generate or preview needs the flags; m_quietStop makes that run return
    // without any message once it ends.
    if (!IsRunning()) return;
    m_stopRequested = true;
    m_quietStop = true;
}

void CorePanel::Generate() {
    // A second click during a generate arrives while the run lets events through; it only asks for
    // a stop and leaves the ending to the running call below.
    if (m_run == RunKind::Generate) {
        m_bar->SetGenerateCaption(QStringLiteral("稍等"));
        m_stopRequested = true;
        return;
    }
    if (m_run != RunKind::None || !m_loaded) return;  // one run at a time
    // Flags left from the last run are cleared before this run can set them again.
    m_stopRequested = false;
    m_quietStop = false;
    m_bar->SetGenerateCaption(QStringLiteral("停止"));
    RunChoices choices;
    RunSelection selection;
    // When a leave is refused or the templates cannot be collected, the caption goes back and the
    // final message for zero written is shown.
    if (!PrepareRun(choices, selection)) {
        m_bar->SetGenerateCaption(QStringLiteral("生成"));
        CurrentPrompter().Inform(this, QStringLiteral("生成"), Q(FinalMessage(0, 0)));
        return;
    }
    SetRunning(RunKind::Generate);
    // A set seed makes the run repeatable; without one the generator is built with its default.
    RandomGenerator random = m_seed ? RandomGenerator(*m_seed) : RandomGenerator();
    GenerationResult result = GenerateArticles(choices.settings, selection, choices.options,
                                               choices.count, random, Callbacks(RunKind::Generate));
    // The controls unlock and the caption resets before any message box, so a quiet stop also
    // leaves the panel usable.
    SetRunning(RunKind::None);
    m_bar->SetGenerateCaption(QStringLiteral("生成"));
    if (m_quietStop) return;
    if (!result.warning.empty())
        CurrentPrompter().Warn(this, QStringLiteral("生成"), Q(result.warning));
    if (result.finalMessage.empty()) return;  // the output was refused: its warning says all
    // The count and why it is short of what was asked, in one message, worded as the command
    // line words it.
    std::vector<std::string> lines = ShortfallLines(result);
    const std::vector<std::string> notices = NoticeLines(result.notices);
    lines.insert(lines.end(), notices.begin(), notices.end());
    // With no shortfall and no notices, the final message is shown alone, as information.
    if (lines.empty()) {
        CurrentPrompter().Inform(this, QStringLiteral("生成"), Q(result.finalMessage));
        return;
    }
    lines.insert(lines.begin(), result.finalMessage);
    const QString text = Q(JoinText(lines, "\r\n"));
    // A stop the user asked for is no fault; anything else that cut the run short is.
    const bool fault = !notices.empty() || result.existingTitles > 0 || result.longTitles > 0 ||
                       (!result.Succeeded() && !result.stopped);
    // E.g. a run the user stopped, with no notices and no existing or long titles, shows as
    // information even though fewer were written.
    if (fault)
        CurrentPrompter().Warn(this, QStringLiteral("生成"), text);
    else
        CurrentPrompter().Inform(this, QStringLiteral("生成"), text);
}

// The capacity of what the preview was made from, in the preview window's bottom line.
void CorePanel::ShowCapacity(const RunChoices& choices, const RunSelection& selection) {
    // The estimate uses the same templates, lookup and options as the preview it sits under.
    const Result<CapacityEstimate> estimate =
        EstimateCapacity(selection.templates, selection.lookup, choices.options);
    if (!estimate) {
        m_previewWindow->ShowCapacity(QStringLiteral("可生成篇数未知"), Q(estimate.Message()));
        return;
    }
    // The summary line comes first; the detail lines are measured against the asked count and
    // joined with a bare LF.
    m_previewWindow->ShowCapacity(Q(CapacitySummary(*estimate)),
                                  Q(JoinText(CapacityLines(*estimate, choices.count), "\n")));
}

void CorePanel::Preview() {
    // As with Generate, a click during a preview only asks that run to stop.
    if (m_run == RunKind::Preview) {
        m_bar->SetPreviewCaption(QStringLiteral("稍等"));
        m_stopRequested = true;
        return;
    }
    if (m_run != RunKind::None || !m_loaded) return;
    m_stopRequested = false;
    m_quietStop = false;
    m_bar->SetPreviewCaption(QStringLiteral("停止"));
    RunChoices choices;
    RunSelection selection;
    // Unlike Generate, a refused preview ends without a message.
    if (!PrepareRun(choices, selection)) {
        m_bar->SetPreviewCaption(QStringLiteral("预览"));
        return;
    }
    SetRunning(RunKind::Preview);
    RandomGenerator random = m_seed ? RandomGenerator(*m_seed) : RandomGenerator();
    PreviewResult result = PreviewArticle(choices.settings, selection, choices.options, random,
                                          Callbacks(RunKind::Preview));
    SetRunning(RunKind::None);
    m_bar->SetPreviewCaption(QStringLiteral("预览"));
    if (m_quietStop) return;
    // The problems end up in this order: the no-article reason, then the start warning, then the
    // notices.
    std::vector<std::string> problems = NoticeLines(result.notices);
    if (result.outcome != StartOutcome::Started) problems.insert(problems.begin(), result.warning);
    const std::string noArticle = NoPreviewReason(result);
    if (!noArticle.empty()) problems.insert(problems.begin(), noArticle);
    // A single empty line, such as an empty warning from a run that did not start, is not shown.
    if (!problems.empty() && !(problems.size() == 1 && problems[0].empty()))
        CurrentPrompter().Warn(this, QStringLiteral("预览"), Q(JoinText(problems, "\r\n")));
    // The window opens only for a started run that was not stopped and has an article.
    if (result.outcome != StartOutcome::Started || result.stopped || !noArticle.empty()) return;
    // The window is made once, with the top-level window as parent, and flagged Qt::Window so it
    // stands on its own; later previews reuse it.
    if (!m_previewWindow) {
        m_previewWindow = new PreviewWindow(window());
        m_previewWindow->setWindowFlag(Qt::Window);
    }
    m_previewWindow->ShowArticle(Q(result.title), Q(result.article), m_dataFolder);
    ShowCapacity(choices, selection);
    OpenToolWindow(m_previewWindow, this);
    // Only the article goes to the clipboard, not the title.
    if (OptionTicked("预览时复制内容")) QApplication::clipboard()->setText(Q(result.article));
}

}  // namespace proseloom
