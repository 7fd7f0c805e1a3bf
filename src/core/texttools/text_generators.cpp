#include "core/texttools/text_generators.h"

namespace proseloom {

Status RandomGroups(const RandomTextOptions&, RandomGenerator&, const ItemSink&) {
    return Status::Failure("尚未实现");
}

Result<std::int64_t> SequenceCount(const SequenceOptions&) { return Status::Failure("尚未实现"); }

Status SequenceItems(const SequenceOptions&, const ItemSink&) {
    return Status::Failure("尚未实现");
}

std::string SequenceSeparator(std::string_view typed) { return std::string(typed); }

std::string DefaultTimeTemplates() { return {}; }

Status RandomTimes(const RandomTimeOptions&, RandomGenerator&, const ItemSink&) {
    return Status::Failure("尚未实现");
}

}  // namespace proseloom
