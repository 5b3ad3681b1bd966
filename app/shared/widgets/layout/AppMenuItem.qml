import QtQuick
import QtQuick.Controls
// An AppMenu's item that neither checks nor opens a submenu (a checkable one is a plain MenuItem). It makes
// no check mark or submenu arrow: Material's are images read from files, and the first picture read from a
// file makes Qt load every image-format plugin and the libraries they link, a start-up cost for marks
// nobody sees.
//
//   AppMenu { AppMenuItem { text: "Rename" } }
MenuItem {
    arrow: null
    indicator: null
}
