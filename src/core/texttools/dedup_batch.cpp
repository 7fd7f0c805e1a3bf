#include "core/texttools/dedup_batch.h"

namespace proseloom {

FastInput DecodeForFastMode(std::string_view) { return {}; }

Result<std::string> ProcessDedupFile(const std::string&, const DedupJob&, RandomGenerator&) {
    return Status::Failure("尚未实现");
}

DedupBatchReport RunDedupBatch(const std::vector<std::string>& files, const DedupJob&,
                               RandomGenerator&, const BatchStep&) {
    DedupBatchReport report;
    report.total = static_cast<int>(files.size());
    return report;
}

std::string BatchSummary(const DedupBatchReport&) { return {}; }

}  // namespace proseloom
