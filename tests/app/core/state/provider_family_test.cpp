#include "app/core/state/provider.h"
#include "tests/support/test_support.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange&) const = default;
    friend size_t qHash(const DateRange& r, size_t seed = 0) { return qHashMulti(seed, r.start, r.end); }
};

enum class Status { open, done };

struct TaskQuery {
    QString text;
    std::optional<QString> projectId;
    int limit = 20;
    bool operator==(const TaskQuery&) const = default;
    friend size_t qHash(const TaskQuery& q, size_t seed = 0) {
        return keyHash(std::tuple(q.text, q.projectId, q.limit), seed);
    }
};

// Every key hashes alike, so members must be told apart by == alone.
struct Colliding {
    int id = 0;
    bool operator==(const Colliding&) const = default;
    friend size_t qHash(const Colliding&, size_t) { return 1; }
};

template <typename Key> struct Probe {
    static inline int builds = 0;
    static inline const ProviderFamily<int, Key> family{
        "probeFamily", [](Ref&, const Key&) { return ++builds; }, Lifetime::autoDispose};
};

// Equal keys share one member; other keys have their own state, rebuilds and lifetime.
template <typename Key> void expectIndependentMembers(const char* name, Key a, Key equalToA, Key b) {
    SCOPED_TRACE(name);
    const auto& family = Probe<Key>::family;
    Probe<Key>::builds = 0;
    ProviderContainer container;
    auto keepA = std::make_unique<Subscription>(container.listen(family(a), [](int) {}));
    auto keepB = container.listen(family(b), [](int) {});
    EXPECT_EQ(container.read(family(a)), 1);
    EXPECT_EQ(container.read(family(equalToA)), 1);
    EXPECT_EQ(container.read(family(b)), 2);

    container.invalidate(family(a));
    test::drainEvents();
    EXPECT_EQ(container.read(family(a)), 3);
    EXPECT_EQ(container.read(family(b)), 2);

    keepA.reset();
    test::drainEvents();
    EXPECT_FALSE(container.exists(family(a)));
    EXPECT_TRUE(container.exists(family(b)));

    container.invalidate(family);
    test::drainEvents();
    EXPECT_EQ(container.read(family(b)), 4);
}

} // namespace

TEST(ProviderFamily, MembersAreIndependentForEveryKindOfKey) {
    using NullablePair = std::pair<std::optional<QString>, std::optional<QString>>;
    expectIndependentMembers<QString>("text id", "t1", QString("t") + "1", "t2");
    expectIndependentMembers<NullablePair>("pair with nullable members", {std::nullopt, "p"},
                                           {std::nullopt, "p"}, {"p", std::nullopt});
    expectIndependentMembers<QDate>("calendar day", QDate(2024, 3, 10), QDate(2024, 3, 10),
                                    QDate(2024, 3, 11));
    expectIndependentMembers<DateRange>("date range", {QDate(2024, 3, 3), QDate(2024, 3, 10)},
                                        {QDate(2024, 3, 3), QDate(2024, 3, 10)},
                                        {QDate(2024, 3, 3), QDate(2024, 3, 11)});
    expectIndependentMembers<Status>("enum", Status::open, Status::open, Status::done);
    expectIndependentMembers<TaskQuery>("query object", {"review", std::nullopt}, {"review", std::nullopt},
                                        {"review", "p1"});
    expectIndependentMembers<Colliding>("colliding hashes", {1}, {1}, {2});
}

TEST(ProviderFamily, OverridesReplaceOneMemberOrTheWholeFamily) {
    static const ProviderFamily<QString, QString> titleFamily{
        "titleFamily", [](Ref&, const QString& id) { return "task " + id; }};
    ProviderContainer oneMember({titleFamily("a").overrideWithValue("pinned")});
    EXPECT_EQ(oneMember.read(titleFamily("a")), "pinned");
    EXPECT_EQ(oneMember.read(titleFamily("b")), "task b");

    ProviderContainer wholeFamily(
        {titleFamily.overrideWith([](Ref&, const QString& id) { return "fake " + id; }),
         titleFamily("a").overrideWithValue("pinned")});
    EXPECT_EQ(wholeFamily.read(titleFamily("a")), "pinned") << "a member's own override wins";
    EXPECT_EQ(wholeFamily.read(titleFamily("b")), "fake b");
}

TEST(ProviderFamily, NotifierFamiliesGetTheirKey) {
    class Draft : public Notifier<QString> {
    public:
        explicit Draft(QString id) : id_(std::move(id)) {}
        QString build() override { return "draft of " + id_; }
        void edit(const QString& text) { setState(text); }

    private:
        QString id_;
    };
    static const NotifierProviderFamily<Draft, QString> draftFamily{"draftFamily"};
    ProviderContainer container;
    container.notifier(draftFamily("n1")).edit("changed");
    EXPECT_EQ(container.read(draftFamily("n1")), "changed");
    EXPECT_EQ(container.read(draftFamily("n2")), "draft of n2");
}
