import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Notes

// The note body: a rich-text TextArea over the controller's document. Formats, lists and embeds live in
// the document; the controller owns paste, line breaks and the checklist boxes.
TextArea {
    id: body

    readonly property NoteEditorController controller: NoteEditorController {
        editor: body
        dark: Theme.dark
    }

    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    persistentSelection: true
    placeholderText: qsTr("Start writing…")
    placeholderTextColor: Theme.palette.textFaint
    color: Theme.palette.textPrimary
    selectionColor: Theme.palette.accentBorder
    selectedTextColor: Theme.palette.textPrimary
    font.family: Theme.fontFamily
    font.pixelSize: Theme.textSize.title
    topPadding: 14
    bottomPadding: 14
    leftPadding: 0
    rightPadding: 0
    background: null

    // Each embed's view over the rectangle the body keeps for it; the view's height is the room it takes.
    Repeater {
        model: body.controller.embeds

        delegate: Loader {
            id: embed

            required property int offset
            required property string embedType
            required property var embedData
            required property rect rect

            function report() {
                if (item && width > 0)
                    body.controller.setEmbedSize(offset, width, item.implicitHeight)
            }

            objectName: "note-embed-" + embedType
            x: body.leftPadding + rect.x
            y: body.topPadding + rect.y
            width: Math.max(40, body.width - body.leftPadding - body.rightPadding - 1)
            height: item ? item.implicitHeight : 0
            sourceComponent: embedType === "code" ? codeView : embedType === "table" ? tableView : embedType === "image" ? imageView : null
            onLoaded: report()
            onWidthChanged: report()
            onHeightChanged: report()
            onRectChanged: {
                if (item && rect.height !== height)
                    report()
            }

            Component {
                id: codeView

                NoteCodeBlockView {
                    controller: body.controller
                    offset: embed.offset
                    embedData: embed.embedData
                }
            }

            Component {
                id: tableView

                NoteTableBlockView {
                    controller: body.controller
                    offset: embed.offset
                    embedData: embed.embedData
                }
            }

            Component {
                id: imageView

                NoteImageBlockView {
                    controller: body.controller
                    offset: embed.offset
                    embedData: embed.embedData
                }
            }
        }
    }
}
