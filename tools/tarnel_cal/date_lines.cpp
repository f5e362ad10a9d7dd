/*
 * Reads standard input in 64 KiB chunks, cuts it into lines and turns each line into three
 * integers Y M D for a command's handler. The handler appends its output to a buffer in LineSink.
 * The buffer is written out once it reaches 64 KiB, and also just before any error message so that
 * stdout and stderr stay in order. Lines too long, malformed or refused are reported with their
 * line number and skipped. RunDateLines then maps read errors, write errors and bad lines to the
 * exit status.
 */
#include "date_lines.h"

#include <charconv>
#include <cstdio>

namespace tarnel::cli
{
namespace
{

// Lines longer than this cannot hold three 32-bit integers and blanks of any
// sensible width; they are reported and skipped without being stored.
constexpr std::size_t kMaxLineLength = 4096;
// Output is buffered until it reaches 64 KiB, so that many short lines cost few writes.
constexpr std::size_t kOutputFlushSize = 1 << 16;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

void SkipBlanks(std::string_view& s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
}

// One signed decimal integer (optional + or -) that fits an int, followed by a blank or the end.
bool TakeInt(std::string_view& s, int& value)
{
    SkipBlanks(s);
    // '+' is dropped only when a digit follows, because from_chars rejects a plus sign; "+-3" and
    // "+" still fail.
    if (s.size() > 1 && s.front() == '+' && s[1] >= '0' && s[1] <= '9')
        s.remove_prefix(1);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must end at a blank or at the end of the line, so "12a" and "1.5" are refused
    // instead of being read as 12 or 1.
    if (error != std::errc() || (end != s.data() + s.size() && !IsBlank(*end)))
        return false;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return true;
}

// Exactly three integers with optional blanks around them: "2024 2 10 " passes, while "2024 2" and
// "2024 2 10 7" fail.
bool ParseDate(std::string_view line, int& y, int& m, int& d)
{
    if (!TakeInt(line, y) || !TakeInt(line, m) || !TakeInt(line, d))
        return false;
    SkipBlanks(line);
    return line.empty();
}

class LineSink
{
  public:
    LineSink(std::string_view command, const DateLineHandler& handle)
        : command_(command), handle_(handle)
    {
    }

    // Handles one complete line (without its newline).
    void Line(std::string_view line, bool tooLong)
    {
        ++lineNumber_;
        int y = 0, m = 0, d = 0;
        if (tooLong || !ParseDate(line, y, m, d)) {
            Bad("expected three integers Y M D");
            return;
        }
        // Whatever the handler appended before refusing is cut off again, so a refused date leaves
        // no partial output.
        const std::size_t before = out_.size();
        if (const std::string refused = handle_(y, m, d, out_); !refused.empty()) {
            out_.resize(before);
            Bad(refused);
            return;
        }
        if (out_.size() >= kOutputFlushSize)
            Flush();
    }

    void Flush()
    {
        // A failed write is only recorded here; it is reported once, at the end of RunDateLines.
        if (!out_.empty() && std::fwrite(out_.data(), 1, out_.size(), stdout) != out_.size())
            writeFailed_ = true;
        out_.clear();
    }

    bool AnyBad() const { return anyBad_; }
    bool WriteFailed() const { return writeFailed_; }

  private:
    void Bad(const std::string& reason)
    {
        Flush(); // keeps the error next to the output of the lines before it
        std::fflush(stdout);
        std::fprintf(stderr, "tarnel-cal %.*s: line %lld: %s\n", int(command_.size()),
                     command_.data(), lineNumber_, reason.c_str());
        anyBad_ = true;
    }

    std::string_view command_;
    // Held by reference, so the handler must outlive the sink; RunDateLines guarantees that by
    // owning both for the length of the call.
    const DateLineHandler& handle_;
    std::string out_;
    long long lineNumber_ = 0;
    bool anyBad_ = false;
    bool writeFailed_ = false;
};

} // namespace

int RunDateLines(std::string_view command, std::span<char* const> args,
                 const DateLineHandler& handle)
{
    const int name = int(command.size());
    if (!args.empty()) {
        std::fprintf(stderr,
                     "tarnel-cal %.*s: takes no arguments; give Y M D lines on standard input\n",
                     name, command.data());
        return 2;
    }
    LineSink sink(command, handle);
    std::string pending; // the start of a line split across reads
    bool pendingTooLong = false;
    // Static, so the 64 KiB buffer does not sit on the stack.
    static char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        std::string_view chunk(buffer, got);
        for (auto newline = chunk.find('\n'); newline != std::string_view::npos;
             newline = chunk.find('\n')) {
            const std::string_view head = chunk.substr(0, newline);
            // The common case, a line lying wholly within one chunk, goes to the sink without
            // copying.
            if (pending.empty() && !pendingTooLong) {
                sink.Line(head, head.size() > kMaxLineLength);
            } else {
                // Length is counted over the pieces across reads: 4000 pending bytes plus a
                // 200-byte head give 4200 > 4096, so the line is reported as bad and never stored.
                pendingTooLong = pendingTooLong || pending.size() + head.size() > kMaxLineLength;
                if (!pendingTooLong)
                    pending += head;
                sink.Line(pending, pendingTooLong);
                pending.clear();
                pendingTooLong = false;
            }
            chunk.remove_prefix(newline + 1);
        }
        // The chunk's tail has no newline yet and is kept for the next read. If it makes the line
        // too long it is dropped, but the flag stays set so the rest of that line is discarded
        // too.
        pendingTooLong = pendingTooLong || pending.size() + chunk.size() > kMaxLineLength;
        if (pendingTooLong)
            pending.clear();
        else
            pending += chunk;
    }
    // A last line without a newline still counts; an empty remainder is just the end.
    if (!pending.empty() || pendingTooLong)
        sink.Line(pending, pendingTooLong);
    sink.Flush();
    // fread returns 0 both at the end and on an error, so the error is told apart only here, after
    // the loop.
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "tarnel-cal %.*s: error reading standard input\n", name,
                     command.data());
        return 1;
    }
    if (std::fflush(stdout) != 0 || sink.WriteFailed()) {
        std::fprintf(stderr, "tarnel-cal %.*s: error writing standard output\n", name,
                     command.data());
        return 1;
    }
    // Bad lines give 2 only when all reads and writes succeeded; an I/O failure already returned
    // 1.
    return sink.AnyBad() ? 2 : 0;
}

} // namespace tarnel::cli
