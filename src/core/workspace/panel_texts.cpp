/*
 * Builds the fixed Chinese texts the core panel shows for tree nodes and questions, plus the small
 * naming and selection rules of its trees. Each text function puts the word from KindWord into a
 * fixed frame, so one function serves both the template and the element tree. The root text also
 * appends a longer help block chosen by kind. The remaining functions are pure: new names from a
 * count or an exists() probe, the automatic element-library check, and the selection index after a
 * removal.
 */
#include "core/workspace/panel_texts.h"

#include <algorithm>

namespace proseloom {

namespace {

constexpr const char* kTemplateHelp =
    "引用元素：模板可以任意位置引用任意元素，完全自由组合\r\n"
    "库的使用：当前被选定显示的模板即为生成使用的模板，如果选定的是模板库，库下的模板将随机用于生成"
    "，而所有打勾元素库都能被模板引用。\r\n"
    "比如原话：今天天气不错，我和朋友去北京玩了一天。\r\n"
    "定义模板：【今天】天气【不错】，【我】和朋友去【北京】玩了【一天】。\r\n"
    "\r\n"
    "那上面的【】词条，就是自动变化的元素，你可以自由扩展更多元素。\r\n"
    "\r\n"
    "变化的元素：\r\n"
    "【今天】：明天，星期天，昨天，上星期......等等\r\n"
    "【不错】：很好，太好了，太棒了，很晴朗......等等\r\n"
    "【北京】：上海，我家，外婆家，小明家.....等等\r\n"
    "【我】：他，我哥，小明，小歌星.....等等\r\n"
    "【一天】：两天，一星期，一上午，一年.....等等\r\n"
    "\r\n"
    "\r\n"
    "根据模板的引用，最后生成的新句子有：\r\n"
    "明天天气不错，小明和朋友去上海玩了两天。\r\n"
    "昨天天气很好，小明和朋友去我家玩了一星期。\r\n"
    "上星期天气太棒了，小歌星和朋友去外婆家玩了一上午。\r\n"
    "一上午天气很晴朗，我哥和朋友去小明家玩了一年。\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "这只是一句话，许多个元素组合在一起，就是一个段落，多个段落组合出一篇文章。\r\n"
    "\r\n";

constexpr const char* kElementHelp =
    "元素类型：分为文本多块、随机字符、编号序列、时间组合、数值数量等5个。常用的类型为文本多块。\r"
    "\n"
    "元素类型·文本多块：就是使用设置的分隔符对目标文本进行分割成多块子文本，然后按设置的方式调用子"
    "文本。本类型还可以引用其他元素进行高级组合";

}  // namespace

// Uses \r\n line breaks like the help blocks. The Template kind gets the worked example of a
// template and its elements; every other kind gets the element help.
std::string RootNodeText(LibraryKind kind) {
    const std::string word(KindWord(kind));
    return "这是" + word + "区！你可以新建" + word + "库，然后在库下可以新建" + word +
           "\r\n\r\n重命名：慢双击或单击后按F2键\r\n" +
           (kind == LibraryKind::Template ? kTemplateHelp : kElementHelp);
}

std::string LibraryNodeText(LibraryKind kind, int recordCount) {
    const std::string word(KindWord(kind));
    return "当前" + word + "库有 " + std::to_string(recordCount) + " 个" + word +
           "（包括本次已删除的）";
}

std::string LibraryOpenFailedText(LibraryKind kind, const std::string& storeError) {
    return "打开" + std::string(KindWord(kind)) + "库失败！" + storeError;
}

std::string SaveQuestionText(LibraryKind kind, const std::string& name) {
    const std::string word(KindWord(kind));
    return word + "【" + name + "】已经修改，是否保存？\r\n\r\n<是>保存，<否>不保存，<取消>返回该" +
           word;
}

std::string DeleteLibraryQuestionText(LibraryKind kind, const std::string& name,
                                      const std::string& libraryFolder) {
    const std::string word(KindWord(kind));
    return "确定要删除当前" + word + "库 " + name + " 吗？该库下的所有" + word +
           "也将同时删除。\r\n\r\n删除" + word +
           "库后，你是可以后悔的，就是到回收站去找，然后复制EDB和EDT文件以及同名文件夹到这里：" +
           libraryFolder;
}

std::string NewEntryName(LibraryKind kind, int recordCount) {
    return std::string(KindWord(kind)) + std::to_string(recordCount);
}

std::string NewLibraryName(LibraryKind kind,
                           const std::function<bool(const std::string&)>& exists) {
    const std::string stem = std::string(KindWord(kind)) + "库";
    // Counts up from 1 and returns the first free name: with the names ending in 1 and 2 taken, it
    // returns the one ending in 3. The loop has no upper bound, so it ends only when exists()
    // reports a name as free.
    for (int n = 1;; ++n) {
        std::string name = stem + std::to_string(n);
        if (!exists(name)) return name;
    }
}

std::vector<int> AutoCheckedLibraries(const std::vector<int>& checked, int selectedLibrary) {
    // Zero or one checked library is replaced by the selected one alone, so {3} with library 5
    // selected becomes {5}. A list of two or more, such as {3,5}, comes back unchanged.
    if (checked.size() >= 2) return checked;
    return {selectedLibrary};
}

int SelectionAfterRemoval(int removed, int itemCount) {
    // Clamps removed into [0, itemCount-1]. Removing item 4 from a tree that now holds 4 items
    // selects 3, removing item 2 selects 2, and an empty tree (itemCount 0) gives 0.
    return std::max(0, std::min(removed, itemCount - 1));
}

}  // namespace proseloom
