#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The app's icons by meaning, as glyphs of the "Material Icons" font (Debian's
// fonts-material-design-icons-iconfont). Each entry names the glyph it uses; a test checks that the
// installed font has every one. Icons that only one feature's screens use live in that feature's table
// (app/features/<feature>/<feature>_icons.h); add shared ones here, never as code points in QML.
//
//   X(semantic name, code point)                       // the font's glyph name
#define ORVEL_ICONS(X)                                                                                       \
    /* navigation: the font has no outlined set, so most items keep their glyph when selected */             \
    X(today, 0xe430)            /* wb_sunny */                                                               \
    X(todaySelected, 0xe430)    /* wb_sunny */                                                               \
    X(replay, 0xe1c6)           /* wb_twilight */                                                            \
    X(replaySelected, 0xe1c6)   /* wb_twilight */                                                            \
    X(week, 0xe8f3)             /* view_week */                                                              \
    X(weekSelected, 0xe8f3)     /* view_week */                                                              \
    X(month, 0xefe7)            /* calendar_view_month */                                                    \
    X(monthSelected, 0xefe7)    /* calendar_view_month */                                                    \
    X(plan, 0xe616)             /* event_note */                                                             \
    X(planSelected, 0xe616)     /* event_note */                                                             \
    X(notes, 0xf1fc)            /* sticky_note_2 */                                                          \
    X(notesSelected, 0xf1fc)    /* sticky_note_2 */                                                          \
    X(reading, 0xe666)          /* auto_stories */                                                           \
    X(readingSelected, 0xe666)  /* auto_stories */                                                           \
    X(projects, 0xe2c8)         /* folder_open */                                                            \
    X(projectsSelected, 0xe2c7) /* folder */                                                                 \
    X(search, 0xe8b6)           /* search */                                                                 \
    X(searchSelected, 0xe8b6)   /* search */                                                                 \
    X(capture, 0xea0b)          /* bolt */                                                                   \
    X(settings, 0xe8b8)         /* settings */                                                               \
    X(sidebarCollapse, 0xeac3)  /* keyboard_double_arrow_left */                                             \
    X(sidebarExpand, 0xeac9)    /* keyboard_double_arrow_right */                                            \
    X(recording, 0xe061)        /* fiber_manual_record */                                                    \
    X(transcribing, 0xe1b8)     /* graphic_eq */                                                             \
    X(error, 0xe000)            /* error */                                                                  \
    X(errorOutline, 0xe001)     /* error_outline */                                                          \
    /* settings categories */                                                                                \
    X(general, 0xe430)       /* wb_sunny */                                                                  \
    X(calendars, 0xebcc)     /* calendar_month */                                                            \
    X(meetings, 0xe04b)      /* videocam */                                                                  \
    X(nudges, 0xe7f4)        /* notifications */                                                             \
    X(quickCapture, 0xea0b)  /* bolt */                                                                      \
    X(sourceControl, 0xe97a) /* account_tree */                                                              \
    X(aiAssist, 0xe65f)      /* auto_awesome */                                                              \
    X(agents, 0xf06c)        /* smart_toy */                                                                 \
    X(backup, 0xe864)        /* backup */                                                                    \
    X(settingsSheet, 0xe429) /* tune */                                                                      \
    /* theme modes */                                                                                        \
    X(themeLight, 0xe518) /* light_mode */                                                                   \
    X(themeAuto, 0xe1ab)  /* brightness_auto */                                                              \
    X(themeDark, 0xe51c)  /* dark_mode */                                                                    \
    /* general */                                                                                            \
    X(note, 0xe873)          /* description */                                                               \
    X(close, 0xe5cd)         /* close */                                                                     \
    X(arrowForward, 0xe5c8)  /* arrow_forward */                                                             \
    X(expandMore, 0xe5cf)    /* expand_more */                                                               \
    X(chevronRight, 0xe5cc)  /* chevron_right */                                                             \
    X(chevronLeft, 0xe5cb)   /* chevron_left */                                                              \
    X(add, 0xe145)           /* add */                                                                       \
    X(check, 0xe5ca)         /* check */                                                                     \
    X(checkCircle, 0xe86c)   /* check_circle */                                                              \
    X(edit, 0xe3c9)          /* edit */                                                                      \
    X(remove, 0xe872)        /* delete */                                                                    \
    X(link, 0xe157)          /* link */                                                                      \
    X(openExternal, 0xe89e)  /* open_in_new */                                                               \
    X(copy, 0xe14d)          /* content_copy */                                                              \
    X(warning, 0xe002)       /* warning */                                                                   \
    X(more, 0xe5d3)          /* more_horiz */                                                                \
    X(dragHandle, 0xe945)    /* drag_indicator */                                                            \
    X(play, 0xe037)          /* play_arrow */                                                                \
    X(pause, 0xe034)         /* pause */                                                                     \
    X(stop, 0xe047)          /* stop */                                                                      \
    X(timer, 0xe425)         /* timer */                                                                     \
    X(schedule, 0xe8b5)      /* schedule */                                                                  \
    X(sync, 0xe627)          /* sync */                                                                      \
    X(syncProblem, 0xe629)   /* sync_problem */                                                              \
    X(refresh, 0xe5d5)       /* refresh */                                                                   \
    X(lock, 0xe897)          /* lock */                                                                      \
    X(person, 0xe7fd)        /* person */                                                                    \
    X(inbox, 0xe156)         /* inbox */                                                                     \
    X(tag, 0xe9ef)           /* tag */                                                                       \
    X(image, 0xe3f4)         /* image */                                                                     \
    X(table, 0xe265)         /* table_chart */                                                               \
    X(code, 0xe86f)          /* code */                                                                      \
    X(dropDown, 0xe5c5)      /* arrow_drop_down */                                                           \
    X(flag, 0xe153)          /* flag */                                                                      \
    X(repeat, 0xe040)        /* repeat */                                                                    \
    X(agent, 0xf06c)         /* smart_toy */                                                                 \
    X(calendarToday, 0xe935) /* calendar_today */                                                            \
    X(hourglass, 0xe88b)     /* hourglass_empty */                                                           \
    X(info, 0xe88e)          /* info */                                                                      \
    /* meetings: attendance, calendars and the meeting editor */                                             \
    X(attendancePlanned, 0xe614)     /* event_available */                                                   \
    X(attendanceAttended, 0xe86c)    /* check_circle */                                                      \
    X(attendanceNotAttended, 0xe14b) /* block */                                                             \
    X(attendanceClear, 0xe15d)       /* remove_circle_outline */                                             \
    X(recordMeeting, 0xe061)         /* fiber_manual_record */                                               \
    X(calendar, 0xe878)              /* event */                                                             \
    X(videoCall, 0xe04b)             /* videocam */                                                          \
    X(pending, 0xe88b)               /* hourglass_empty */                                                   \
    X(place, 0xe55f)                 /* place */                                                             \
    X(weeklyReport, 0xe85c)          /* assessment */                                                        \
    X(people, 0xe7fb)                /* people */                                                            \
    X(linkOff, 0xe16f)               /* link_off */                                                          \
    /* day markers: working location and out of office */                                                    \
    X(workingFromHome, 0xe88a)   /* home */                                                                  \
    X(workingFromOffice, 0xe0af) /* business */                                                              \
    X(workingElsewhere, 0xe0c8)  /* location_on */                                                           \
    X(outOfOffice, 0xe615)       /* event_busy */                                                            \
    X(dayEvent, 0xe878)          /* event */                                                                 \
    X(markUnread, 0xe836)        /* radio_button_unchecked */                                                \
    X(readToday, 0xe8df)         /* today */                                                                 \
    X(readLater, 0xe924)         /* watch_later */                                                           \
    X(moreVertical, 0xe5d4)      /* more_vert */                                                             \
    X(website, 0xe80b)           /* public */                                                                \
    X(ticket, 0xe638)            /* confirmation_number */                                                   \
    /* schedule views: toolbar and filters */                                                                \
    X(goToday, 0xe8df)        /* today */                                                                    \
    X(filterItems, 0xe8e9)    /* view_agenda */                                                              \
    X(filterProjects, 0xe2c7) /* folder */                                                                   \
    X(filterDates, 0xe916)    /* date_range */                                                               \
    X(filterStatus, 0xe877)   /* done_all */                                                                 \
    X(declinedFilter, 0xe615) /* event_busy */                                                               \
    X(clearFilters, 0xe0b8)   /* clear_all */                                                                \
    X(moreFilters, 0xe429)    /* tune */                                                                     \
    X(backlogToggle, 0xe8ef)  /* view_list */                                                                \
    X(groupPartial, 0xe909)   /* indeterminate_check_box */                                                  \
    /* the file dialog */                                                                                    \
    X(folder, 0xe2c7)   /* folder */                                                                         \
    X(file, 0xe24d)     /* insert_drive_file */                                                              \
    X(folderUp, 0xe5d8) /* arrow_upward */                                                                   \
    X(home, 0xe88a)     /* home */

// Icons in QML: `Text { text: Icons.settings; font.family: Icons.family }` (or the IconLabel widget).
class Icons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    ORVEL_ICONS(ORVEL_ICON_PROPERTY)
public:
    using Entry = IconEntry;

    explicit Icons(QObject* parent = nullptr) : QObject(parent) {}

    // The font family that holds the glyphs.
    static QString family() { return QStringLiteral("Material Icons"); }
    // Every icon, in table order.
    static const QList<Entry>& entries();
    // The glyph of an icon by its semantic name; empty (with a warning) for an unknown name.
    Q_INVOKABLE static QString glyph(const QString& name);
    static QString glyphText(char32_t codePoint) { return iconGlyphText(codePoint); }
};

} // namespace orvel
