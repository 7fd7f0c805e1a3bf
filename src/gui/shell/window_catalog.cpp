/*
 * Fixed tables of the shell's fifteen tabs and four banner web tools, each entry giving a caption
 * or key, a tooltip or link text, and the object name of its window. Both tables are
 * function-local statics built on first call, so the returned references stay valid for the rest
 * of the program.
 */
#include "gui/shell/window_catalog.h"

namespace proseloom {

const std::array<TabInfo, kTabCount>& Tabs() {
    // The initializer count must match kTabCount: more entries fail to compile, while fewer would
    // leave trailing TabInfo entries with null pointers.
    static const std::array<TabInfo, kTabCount> tabs{{
        {" 核心面板 ", "变量词句组合文章的核心操作面板", "CorePanel"},
        {" 查看 ", "文章查看器", "ArticleViewer"},
        {" 替换 ", "文本内容替换器，支持多行和正则替换", "ReplaceWindow"},
        {" 词组合 ", "关键词遍历组合器，支持四组关键词", "KeywordTraversalWindow"},
        {" 词合并 ", "关键词合并器，支持两组关键词", "KeywordMergeWindow"},
        {" 词筛选 ", "包含词筛选器，在N个词语中找出包含指定关键词的词语", "ContainsFilterWindow"},
        {" 比对 ", "关键词比对、文本比对、网址参数比对", "CompareWindow"},
        {" 链接合成 ", "将关键词和网址合成锚文本列表", "AnchorTextWindow"},
        {" 模板合成 ", "关键词列表根据模板合成列表", "PhraseTemplateWindow"},
        {" 随机 ", "随机的数字、字母、汉字生成", "RandomTextWindow"},
        {" 编号 ", "递进的数字、字母、汉字生成", "SequenceTextWindow"},
        {" 时间 ", "根据时间模板生成时间列表", "RandomTimeWindow"},
        {" 拼音 ", "汉字转换为拼音内容", "PinyinWindow"},
        {" 编解码 ", "URL编解码、POST数据转换、繁简体转换等", "CodecWindow"},
        {" 去重打乱 ", "去重和打乱文本", "DedupShuffleWindow"},
    }};
    return tabs;
}

const std::array<BannerToolInfo, kWebToolCount>& WebTools() {
    // The order here is the banner's left-to-right order, and the same count rule as the tabs
    // applies against kWebToolCount.
    static const std::array<BannerToolInfo, kWebToolCount> tools{{
        {"网页代码查看器", "网页代码查看", "PageSourceWindow"},
        {"长尾词采集器", "长尾词采集", "LongTailWindow"},
        {"近义词查询", "近义词查询", "ThesaurusWindow"},
        {"网页标题提取器", "网页标题提取", "TitleExtractorWindow"},
    }};
    return tools;
}

}  // namespace proseloom
