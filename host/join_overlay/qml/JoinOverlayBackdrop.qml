import QtQuick
import QtQuick.Shapes
import OrvelHost.JoinOverlay

// A diagonal gradient with a warm bloom and a cool glow in the top corner. Qt Quick has no additive blend
// without shaders, so the glows are laid over normally.
Item {
    id: backdrop

    required property joinOverlayPalette colors
    readonly property real extent: Math.max(width, height)
    readonly property var corners: [Qt.point(0, 0), Qt.point(width, 0), Qt.point(width, height),
        Qt.point(0, height), Qt.point(0, 0)]

    function faded(colour, opacity) {
        return Qt.rgba(colour.r, colour.g, colour.b, opacity);
    }

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: backdrop.width
                y2: backdrop.height
                GradientStop { position: 0; color: backdrop.colors.gradientTop }
                GradientStop { position: 1; color: backdrop.colors.gradientBottom }
            }
            PathPolyline { path: backdrop.corners }
        }

        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: backdrop.width * backdrop.colors.bloomCenter.x
                centerY: backdrop.height * backdrop.colors.bloomCenter.y
                focalX: centerX
                focalY: centerY
                centerRadius: backdrop.extent * 0.85
                GradientStop { position: 0; color: backdrop.faded(backdrop.colors.bloom, backdrop.colors.bloomOpacity) }
                GradientStop { position: 1; color: backdrop.faded(backdrop.colors.bloom, 0) }
            }
            PathPolyline { path: backdrop.corners }
        }

        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: backdrop.width * 0.12
                centerY: backdrop.height * 0.04
                focalX: centerX
                focalY: centerY
                centerRadius: backdrop.extent * 0.6
                GradientStop { position: 0; color: backdrop.faded(backdrop.colors.accent, backdrop.colors.accentOpacity) }
                GradientStop { position: 1; color: backdrop.faded(backdrop.colors.accent, 0) }
            }
            PathPolyline { path: backdrop.corners }
        }
    }
}
