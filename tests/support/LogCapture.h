/*
 * Swaps spdlog's default logger for one whose only sink appends to a vector, so a test can run
 * code and then count or search its messages. The swap affects the whole process, so nested
 * captures must end in reverse order.
 */
#pragma once
// Catches what the game logs while it lives (every level, debug included)
// and puts the previous logger back afterwards.
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class LogCapture {
public:
    struct Line {
        spdlog::level::level_enum level;
        std::string text;
    };

    // The old logger and level are read before the body replaces them. `lines_` is declared first,
    // so it already exists when the sink takes a reference to it.
    LogCapture() : previous_(spdlog::default_logger()), previousLevel_(spdlog::get_level()) {
        auto logger = std::make_shared<spdlog::logger>("capture", std::make_shared<Sink>(lines_));
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() {
        spdlog::set_default_logger(previous_);
        spdlog::set_level(previousLevel_);
    }
    // The sink writes to this very object's `lines_`, and a copy would restore the old logger a
    // second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // The whole text must match here, while the overload without a level accepts a part:
    // count("level 1") also finds "level 12".
    long count(spdlog::level::level_enum level, const std::string& text) const {
        return std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level && l.text == text; });
    }
    // Lines at `level` whose text starts with `prefix`.
    long countStarting(spdlog::level::level_enum level, const std::string& prefix) const {
        // rfind with position 0 tests only the start of the text; an empty prefix matches each
        // line of that level.
        return std::count_if(lines_.begin(), lines_.end(),
                             [&](const Line& l) { return l.level == level && l.text.rfind(prefix, 0) == 0; });
    }
    // Lines, at any level, that hold `part`.
    long count(const std::string& part) const {
        return std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text.find(part) != std::string::npos; });
    }
    // Everything caught, one line after another, for a failing test's message.
    std::string all() const {
        std::string out;
        for (const auto& l : lines_) out += l.text + "\n";
        return out;
    }
    bool mentions(const std::string& part) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text.find(part) != std::string::npos; });
    }

private:
    class Sink : public spdlog::sinks::base_sink<std::mutex> {
    public:
        explicit Sink(std::vector<Line>& out) : out_(out) {}

    protected:
        void sink_it_(const spdlog::details::log_msg& msg) override {
            // The payload is a view of the bare message, without time or level, and is valid only
            // during this call, hence the copy.
            out_.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
        }
        void flush_() override {}

    private:
        std::vector<Line>& out_;
    };

    std::vector<Line> lines_;
    std::shared_ptr<spdlog::logger> previous_;
    spdlog::level::level_enum previousLevel_;
};

}  // namespace testing_support
