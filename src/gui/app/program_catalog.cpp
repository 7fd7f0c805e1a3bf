/*
 * Fills the window catalog the shell builds its tab and web-tool windows from. Each entry is a
 * factory that takes the shell context and a parent widget. ToolTab builds the windows that need
 * only the settings file; the core panel, article viewer and long-tail window also receive the
 * data folder, so they get their own lambdas. A window's slot index is how other code reaches it,
 * as the screenshot list does with tabs[6], tabs[14] and webTools[1].
 */
#include "gui/app/program_catalog.h"

#include "gui/corepanel/core_panel.h"
#include "gui/texttools/codec_window.h"
#include "gui/texttools/compare_window.h"
#include "gui/texttools/contains_filter_window.h"
#include "gui/texttools/dedup_shuffle_window.h"
#include "gui/texttools/keyword_cross_window.h"
#include "gui/texttools/keyword_merge_window.h"
#include "gui/texttools/pinyin_window.h"
#include "gui/texttools/replace_window.h"
#include "gui/texttools/template_fill_windows.h"
#include "gui/texttools/text_generator_windows.h"
#include "gui/viewer/article_viewer.h"
#include "gui/webtools/longtail_window.h"
#include "gui/webtools/page_source_window.h"
#include "gui/webtools/thesaurus_window.h"
#include "gui/webtools/title_extractor_window.h"

namespace proseloom {
namespace {

// A tab window that needs only the settings file.
template <typename Window>
WindowFactory ToolTab() {
    // The window is created under the given parent, so with a non-null parent Qt deletes it
    // together with that parent.
    return [](const ShellContext& context, QWidget* parent) -> QWidget* {
        return new Window(*context.settings, parent);
    };
}

}  // namespace

WindowCatalog ProgramCatalog() {
    // Empty entries show a stand-in window carrying the tool's name.
    WindowCatalog catalog;
    // Slot 0 must stay the core panel, because the screenshot code casts TabWindow(0) to
    // CorePanel.
    catalog.tabs[0] = [](const ShellContext& context, QWidget* parent) -> QWidget* {
        return new CorePanel(*context.settings, context.dataFolder, parent);
    };
    // The article viewer reads from the data folder as well as the settings.
    catalog.tabs[1] = [](const ShellContext& context, QWidget* parent) -> QWidget* {
        return new ArticleViewer(*context.settings, context.dataFolder, parent);
    };
    catalog.tabs[2] = ToolTab<ReplaceWindow>();
    catalog.tabs[3] = ToolTab<KeywordCrossWindow>();
    catalog.tabs[4] = ToolTab<KeywordMergeWindow>();
    catalog.tabs[5] = ToolTab<ContainsFilterWindow>();
    catalog.tabs[6] = ToolTab<CompareWindow>();
    catalog.tabs[7] = ToolTab<AnchorTextWindow>();
    catalog.tabs[8] = ToolTab<PhraseTemplateWindow>();
    catalog.tabs[9] = ToolTab<RandomTextWindow>();
    catalog.tabs[10] = ToolTab<SequenceTextWindow>();
    catalog.tabs[11] = ToolTab<RandomTimeWindow>();
    catalog.tabs[12] = ToolTab<PinyinWindow>();
    catalog.tabs[13] = ToolTab<CodecWindow>();
    catalog.tabs[14] = ToolTab<DedupShuffleWindow>();
    catalog.webTools[0] = ToolTab<PageSourceWindow>();
    // The long-tail collector needs the data folder too, so it cannot use ToolTab.
    catalog.webTools[1] = [](const ShellContext& context, QWidget* parent) -> QWidget* {
        return new LongTailWindow(*context.settings, context.dataFolder, parent);
    };
    catalog.webTools[2] = ToolTab<ThesaurusWindow>();
    catalog.webTools[3] = ToolTab<TitleExtractorWindow>();
    return catalog;
}

}  // namespace proseloom
