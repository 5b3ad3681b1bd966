import QtQuick
import Orvel.Notes

Item {}
