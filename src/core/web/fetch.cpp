#include "core/web/fetch.h"

#include <curl/curl.h>

#include "core/textio/text_utils.h"
#include "core/textio/web_text.h"

namespace proseloom {

struct FetchSession::Engine {};

FetchSession::FetchSession() : m_engine(std::make_unique<Engine>()) {}
FetchSession::~FetchSession() = default;

FetchResult FetchSession::Fetch(const FetchRequest& request, const FetchProgressFn&,
                                const FetchStopFn&) {
    FetchResult result;
    result.finalAddress = request.address;
    result.failure = FetchFailure::Network;
    result.status = Status::Failure("无法读取网页");
    return result;
}

void FetchSession::FetchEach(int, const std::function<std::optional<FetchRequest>()>& next,
                             const std::function<bool(FetchResult)>& done, const FetchProgressFn&,
                             const FetchStopFn&) {
    while (auto request = next()) {
        if (!done(Fetch(*request))) return;
    }
}

FetchResult FetchPage(const FetchRequest& request, const FetchProgressFn& progress,
                      const FetchStopFn& stopped) {
    FetchSession session;
    return session.Fetch(request, progress, stopped);
}

}  // namespace proseloom
