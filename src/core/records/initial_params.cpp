#include "core/records/initial_params.h"

#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

TextParams InitialText() {
    TextParams p;
    p.splitMode = 0;        // 符号分割
    p.separators = "\r\n";  // 换行
    p.strideMin = 2;
    p.strideMax = 4;
    p.cycleMode = 0;  // 高级随机
    p.repeatMin = 3;
    p.repeatMax = 5;
    p.repeatSeparator = "<br>";
    p.trimBlocks = true;
    p.dropEmpty = true;
    return p;
}

RandomParams InitialRandom() {
    RandomParams p;
    p.lengthMin = 8;
    p.lengthMax = 8;
    p.lowerLetters = true;
    p.upperLetters = true;
    p.mostCommon = true;
    return p;
}

NumberingParams InitialNumbering() {
    NumberingParams p;
    p.start = 1;
    p.step = 1;
    p.form = 0;
    p.zeroCount = 3;
    p.fixedWidth = true;
    return p;
}

NumberParams InitialNumber() {
    NumberParams p;
    p.minimum = 8;
    p.maximum = 800;
    return p;
}

TimeParams InitialTime() {
    TimeParams p;
    p.source = 0;
    p.templates =
        "<年>-<月>-<日> <时>:<分>:<秒>\r\n<年>/<月>/<日> <时>:<分>:<秒>\r\n"
        "<年>.<月>.<日> <时>-<分>-<秒>\r\n<中年>年<中月>月<中日>日<中时>时<中分>分<中秒>秒";
    p.yearMin = 2005, p.yearMax = 2012;
    p.monthMin = 1, p.monthMax = 12;
    p.dayMin = 1, p.dayMax = 28;
    p.hourMin = 0, p.hourMax = 23;
    p.minuteMin = 0, p.minuteMax = 59;
    p.secondMin = 0, p.secondMax = 59;
    return p;
}

ElementParams InitialParams(ElementType type) {
    switch (type) {
        case ElementType::Random:
            return InitialRandom();
        case ElementType::Numbering:
            return InitialNumbering();
        case ElementType::Number:
            return InitialNumber();
        case ElementType::Time:
            return InitialTime();
        case ElementType::Text:
            break;
    }
    return InitialText();
}

}  // namespace

std::string InitialElementParams(ElementType type) {
    return FormatElementParams(InitialParams(type), type);
}

std::string ParamsFromCommandLine(const std::string& text) {
    return ReplaceAll(text, "\\r\\n", "\r\n");
}

std::string ParamsForDisplay(const std::string& params) {
    return ReplaceAll(params, "\r\n", "\\r\\n");
}

}  // namespace proseloom
