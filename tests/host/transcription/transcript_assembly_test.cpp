// How recognition results become a recording's transcript: the system-audio file's name, the segments of
// a track, and the "Me"/"Them" merge.
#include "host/transcription/audio_path_convention.h"
#include "host/transcription/speaker_merge.h"
#include "tests/host/fakes/scripted_recognizer.h"

#include <gtest/gtest.h>
#include <limits>

namespace orvel {
namespace {

using host::RecognitionResult;
using host::SpeakerMerge::Segment;

TEST(AudioPathConvention, PutsSystemBeforeTheExtension) {
    const struct {
        const char* mic;
        const char* system;
    } cases[] = {
        {"/x/recordings/abc.caf", "/x/recordings/abc-system.caf"},
        {"/x/abc", "/x/abc-system"},
        {"/x/rec.v2/abc", "/x/rec.v2/abc-system"},
        {"/x/abc.tar.caf", "/x/abc.tar-system.caf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::AudioPathConvention::systemAudioPath(QString::fromUtf8(c.mic)),
                  QString::fromUtf8(c.system))
            << c.mic;
}

TEST(SpeakerMerge, InterleavesTracksByStartAndJoinsOneSpeakersRun) {
    const struct {
        const char* name;
        std::vector<Segment> mic;
        std::vector<Segment> system;
        const char* transcript;
    } cases[] = {
        {"microphone alone", {{1.0, "hello"}, {2.0, "world"}}, {}, "hello world"},
        {"speakers take turns",
         {{0.5, "Hi"}, {3.0, "Fine"}},
         {{1.0, "Hello"}, {2.0, "How are you"}},
         "Me: Hi\nThem: Hello How are you\nMe: Fine"},
        {"equal starts put Me first", {{1.0, "mine"}}, {{1.0, "theirs"}}, "Me: mine\nThem: theirs"},
        {"blank texts vanish, others are trimmed",
         {{0.5, "  Hi \n"}, {0.7, " \n\t"}, {3.0, "Fine"}},
         {{1.0, "\nHello "}, {2.0, "   "}},
         "Me: Hi\nThem: Hello\nMe: Fine"},
        {"an all-blank system track is no system track",
         {{1.0, " hello"}, {2.0, "world "}},
         {{0.5, " "}, {1.5, "\n"}},
         "hello world"},
        {"the system track alone", {}, {{1.0, "Hello"}, {2.0, "there"}}, "Them: Hello there"},
        {"a track out of order is sorted",
         {{2.0, "later"}, {0.0, "first"}},
         {{1.0, "middle"}},
         "Me: first\nThem: middle\nMe: later"},
        {"nothing", {}, {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::SpeakerMerge::merge(c.mic, c.system), QString::fromUtf8(c.transcript)) << c.name;
}

TEST(TimedResults, FinalResultsBecomeSegmentsAtTheirFirstTimedWord) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::vector<Segment> segments;
    const RecognitionResult results[] = {
        test::finalResult(QStringLiteral("untimed first")),
        {QStringLiteral("partial"), {}, false},
        test::finalResult(QStringLiteral("hello"), {nan, infinity, 1.5, 1.8}),
        test::finalResult(QStringLiteral("untimed later")),
        {QStringLiteral("hello wor"), {{QStringLiteral("hello"), 4.0, 4.2}}, false},
        test::finalResult(QStringLiteral(" world "), {4.0}),
    };
    for (const auto& result : results)
        host::TimedResults::collect(segments, result);
    EXPECT_EQ(segments,
              (std::vector<Segment>{
                  {0.0, "untimed first"}, {1.5, "hello"}, {1.5, "untimed later"}, {4.0, " world "}}));
}

} // namespace
} // namespace orvel
