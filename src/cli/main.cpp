#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <streambuf>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"

namespace {

// Standard output through write(2), keeping the reason of the first failed write so that a full
// disk or a closed pipe is reported instead of ending with "done".
class StdoutBuffer : public std::streambuf {
public:
    StdoutBuffer() { setp(m_buffer, m_buffer + sizeof m_buffer); }
    int FailedWith() const { return m_error; }

protected:
    int overflow(int c) override {
        if (sync() != 0) return traits_type::eof();
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        *pptr() = static_cast<char>(c);
        pbump(1);
        return c;
    }

    int sync() override {
        if (m_error != 0) return -1;
        for (char* at = pbase(); at < pptr();) {
            ssize_t written = ::write(STDOUT_FILENO, at, static_cast<size_t>(pptr() - at));
            if (written < 0 && errno == EINTR) continue;  // Ctrl-C only asks the run to stop
            if (written <= 0) {
                m_error = written < 0 ? errno : EIO;
                return -1;
            }
            at += written;
        }
        setp(m_buffer, m_buffer + sizeof m_buffer);
        return 0;
    }

private:
    char m_buffer[1 << 16];
    int m_error = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    proseloom::InstallInterruptHandler();
    std::vector<std::string> args(argv + 1, argv + argc);
    StdoutBuffer buffer;
    std::ostream out(&buffer);
    proseloom::CliStreams io{out, std::cerr, ::isatty(STDERR_FILENO) == 1};
    int code = proseloom::kExitRefused;
    try {
        code = proseloom::RunCli(args, io);
    } catch (const std::exception& error) {
        // Core reports failures by result; this only keeps a missed case from aborting.
        std::cerr << "内部错误：" << error.what() << "\n";
    }
    out.flush();
    if (!out) {
        std::cerr << "写入标准输出失败：" << std::strerror(buffer.FailedWith()) << "\n";
        if (code == proseloom::kExitDone) code = proseloom::kExitRefused;
    }
    return code;
}
