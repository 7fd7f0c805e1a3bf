#pragma once
// How core operations written from now on report failure: a Status, or a Result<T> that holds
// either the value or the failed Status. Nothing throws; the message is ready to show.

#include <optional>
#include <string>
#include <utility>

namespace proseloom {

// Success, or a failure with a message (and the system's error number when one caused it).
class [[nodiscard]] Status {
public:
    Status() = default;  // success

    static Status Failure(std::string message, int errorNumber = 0) {
        Status status;
        status.m_failed = true;
        status.m_message = std::move(message);
        status.m_errorNumber = errorNumber;
        return status;
    }

    bool Ok() const { return !m_failed; }
    explicit operator bool() const { return Ok(); }
    // Empty on success.
    const std::string& Message() const { return m_message; }
    // errno of the system call that failed; 0 on success or when no call failed.
    int ErrorNumber() const { return m_errorNumber; }

private:
    bool m_failed = false;
    std::string m_message;
    int m_errorNumber = 0;
};

// A value, or the Status that says why there is none.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    // A successful Status here would leave no value: it is turned into a failure.
    Result(Status failure)
        : m_status(failure.Ok() ? Status::Failure("没有结果") : std::move(failure)) {}

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }
    const Status& GetStatus() const { return m_status; }
    const std::string& Message() const { return m_status.Message(); }

    // Only when Ok().
    T& Value() & { return *m_value; }
    const T& Value() const& { return *m_value; }
    T&& Value() && { return std::move(*m_value); }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    T& operator*() & { return *m_value; }
    const T& operator*() const& { return *m_value; }

    T ValueOr(T fallback) const& { return m_value ? *m_value : std::move(fallback); }
    T ValueOr(T fallback) && { return m_value ? std::move(*m_value) : std::move(fallback); }

private:
    std::optional<T> m_value;
    Status m_status;
};

}  // namespace proseloom
