#pragma once

#include "app/core/platform/quick_capture_channel.h"
#include "app/core/router/root_navigator.h"
#include "app/core/state/provider.h"
#include "app/core/state/view_model.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The capture request the host sent for its panel, waiting until a panel page takes it. A newer request
// replaces one not yet taken; a request made while no panel page exists waits for one.
class CapturePanelRequests : public Notifier<std::optional<QuickCaptureHotkey>> {
public:
    std::optional<QuickCaptureHotkey> build() override { return std::nullopt; }

    void request(const QuickCaptureHotkey& hotkey) { setState(hotkey); }
    // The pending request, which is then no longer pending.
    std::optional<QuickCaptureHotkey> take();
};

inline const NotifierProvider<CapturePanelRequests> capturePanelRequestProvider{
    "capturePanelRequestProvider"};

// How the palette sits in the panel: the panel is the window, so nothing dims around the card, which hangs
// from the top centre with one soft shadow.
struct CapturePanelLook {
    static QColor barrier() { return Qt::transparent; }
    static constexpr int alignment = Qt::AlignTop | Qt::AlignHCenter;
    // The shadow as BoxShadows takes it.
    static QVariantList shadows();
};

// Opens the quick-capture palette for the request on the panel's navigator, in the panel's look and
// without the confirmation toast, and completes once it has closed. The shell provides it: it is the one
// place that sees both the companion and the palette.
using ShowPanelPalette =
    std::function<QCoro::Task<void>(std::shared_ptr<RootNavigator> navigator, QuickCaptureHotkey request)>;
extern const Provider<ShowPanelPalette> capturePanelPaletteProvider;

// The page of one capture panel: it opens the palette when the host asks, once the panel has drawn its
// first frame, and tells the host when the palette has closed so that it hides the panel. A request that
// arrives while the palette is open is dropped.
class CapturePanelModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvel::RootNavigator* navigator READ navigator CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    // The panel's window; its first frame lets requests in.
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
public:
    explicit CapturePanelModel(QObject* parent = nullptr);
    ~CapturePanelModel() override;

    RootNavigator* navigator() const { return navigator_.get(); }
    bool isOpen() const { return open_; }
    QQuickWindow* window() const;
    void setWindow(QQuickWindow* window);

    // The panel has drawn (the window's first frame, or a test saying so).
    void firstFrameShown();

signals:
    void openChanged();
    void windowChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void takeRequest();
    QCoro::Task<void> showPalette(QuickCaptureHotkey request);

    std::shared_ptr<RootNavigator> navigator_;
    QPointer<QQuickWindow> window_;
    bool drawn_ = false;
    bool open_ = false;
};

} // namespace orvel
