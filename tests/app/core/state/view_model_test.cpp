#include "app/core/state/view_model.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

class ViewModelCounter : public Notifier<int> {
public:
    int build() override { return 0; }
    void increment() { setState(state() + 1); }
};
inline const NotifierProvider<ViewModelCounter> viewModelCounterProvider{"counterProvider"};

inline const Provider<QString> counterLabelProvider{
    "counterLabelProvider",
    [](Ref& ref) { return QStringLiteral("%1 tasks").arg(ref.watch(viewModelCounterProvider)); }};

class CounterViewModel : public ViewModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
public:
    using ViewModel::ViewModel;
    int count() const { return count_; }
    QString label() const { return label_; }
    Q_INVOKABLE void increment() { container().notifier(viewModelCounterProvider).increment(); }

signals:
    void countChanged();
    void labelChanged();

protected:
    void bind(ProviderContainer&) override {
        watch(viewModelCounterProvider, count_, &CounterViewModel::countChanged);
        watch(counterLabelProvider, label_, &CounterViewModel::labelChanged);
    }

private:
    int count_ = -1;
    QString label_;
};

QUrl viewFile() {
    return QUrl::fromLocalFile(orvel::test::testsSourceDir() +
                               QStringLiteral("/app/core/state/counter_view.qml"));
}

} // namespace

TEST(ViewModel, QmlViewsOnOneEngineShareTheContainerAndFollowItsProviders) {
    test::QmlWarnings warnings;
    qmlRegisterType<CounterViewModel>("OrvelStateTest", 1, 0, "CounterViewModel");
    ProviderContainer container;
    QQmlEngine engine;
    setProviderContainer(engine, &container);

    // The main window and the capture panel each build a view on the one engine.
    QQmlComponent component(&engine, viewFile());
    std::unique_ptr<QObject> mainView(component.create());
    std::unique_ptr<QObject> panelView(component.create());
    ASSERT_TRUE(mainView && panelView) << component.errorString().toStdString();
    EXPECT_EQ(mainView->property("shown").toString(), "0 tasks (0)");

    container.notifier(viewModelCounterProvider).increment();
    EXPECT_EQ(mainView->property("count").toInt(), 1) << "a notifier change reaches the view at once";
    test::drainEvents(); // the derived label rebuilds on the next turn
    EXPECT_EQ(mainView->property("shown").toString(), "1 tasks (1)");
    EXPECT_EQ(panelView->property("shown").toString(), "1 tasks (1)");

    // A user action in one view shows in the other.
    QMetaObject::invokeMethod(panelView.get(), "clicked");
    test::drainEvents();
    EXPECT_EQ(mainView->property("shown").toString(), "2 tasks (2)");
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(ViewModel, EndsItsWatchesWithItAndOutlivesItsContainerSafely) {
    static int builds = 0;
    static const Provider<int> watched{"watched",
                                       [](Ref&) {
                                           ++builds;
                                           return 1;
                                       },
                                       Lifetime::autoDispose};
    class Watcher : public ViewModel {
    protected:
        void bind(ProviderContainer&) override {
            watch(watched, [this](int v) { value = v; });
        }

    public:
        int value = 0;
    };
    auto container = std::make_unique<ProviderContainer>();
    auto viewModel = std::make_unique<Watcher>();
    EXPECT_FALSE(viewModel->isAttached());
    viewModel->attach(*container);
    EXPECT_EQ(viewModel->value, 1);
    viewModel.reset();
    test::drainEvents();
    EXPECT_FALSE(container->exists(watched));

    auto survivor = std::make_unique<Watcher>();
    survivor->attach(*container);
    container.reset();
    EXPECT_FALSE(survivor->isAttached());
    survivor.reset();
}

#include "view_model_test.moc"
