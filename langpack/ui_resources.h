/* Resource ids of the user interface the language pack carries: the
 * dialog templates, the tray menu, the string table and the controls the
 * program addresses. Shared by the pack's resource script and the program;
 * a pack for another language supplies the same ids. */
#pragma once

/* Dialog templates */
#define IDD_SETTINGS        102
#define IDD_ALERT           130
#define IDD_ALARM_MANAGER   131
#define IDD_ALARM_EDITOR    132
#define IDD_INTERVAL        133

/* The tray menu and its commands */
#define IDM_TRAY            106
#define ID_TRAY_EXIT        40005
#define ID_TRAY_SHOW        40006
#define ID_TRAY_AUTORUN     40007
#define ID_TRAY_HOMEPAGE    40008
#define ID_TRAY_INTERVAL    40009

/* Strings */
#define IDS_HOTKEY_EMPTY        102
#define IDS_NOTHING_TO_SAY      103
#define IDS_NEW_TITLE           104
#define IDS_NEW_DESCRIPTION     105
#define IDS_EVERY_YEAR          106
#define IDS_EVERY_MONTH         107
#define IDS_EVERY_DAY           108
#define IDS_SOUND_UNPLAYABLE    109
#define IDS_TITLE_EMPTY         110
#define IDS_TITLE_TAKEN         111
#define IDS_COMMAND_EMPTY       112
#define IDS_NO_SOUND            113
#define IDS_COLUMN_TITLE        114
#define IDS_COLUMN_DESCRIPTION  115
#define IDS_COLUMN_PERIOD       116
#define IDS_COLUMN_TIME         117
#define IDS_COLUMN_STATE        118
#define IDS_STATE_PENDING       119
#define IDS_STATE_EXPIRED       120
#define IDS_ONE_TIME            121
#define IDS_TIME_FORMAT         122
#define IDS_TABLE_FULL          123
#define IDS_CONFIRM_DELETE      124
#define IDS_ALERT_SHOWING       125
#define IDS_ALERT_SNOOZED       126

/* Interval announcements. A pack made before them lacks these, the tray
 * menu's ID_TRAY_INTERVAL and the settings window's IDC_INTERVAL_SETTINGS:
 * the program then uses its own copies (interval_ui.rc) or does without. */
#define IDS_INTERVAL_MENU       140
#define IDS_INTERVAL_OFF        141
#define IDS_INTERVAL_60         142
#define IDS_INTERVAL_30         143
#define IDS_INTERVAL_15         144
#define IDS_INTERVAL_NOT_SAVED  145

/* Settings window (dialog 102) */
#define IDC_VOICE_TEMPLATE  1000
#define IDC_PREVIEW         1002
#define IDC_FORMATS         1003
#define IDC_FIELDS_FREE     1004
#define IDC_FIELDS_SPOKEN   1005
#define IDC_FIELD_ADD       1006
#define IDC_FIELD_REMOVE    1007
#define IDC_FIELD_UP        1008
#define IDC_HOUR_12         1009
#define IDC_HOUR_24         1010
#define IDC_HOTKEY          1012
#define IDC_FIELD_DOWN      1013
#define IDC_TEST            1014
#define IDC_MAKER_LINK      1015
#define IDC_VOLUME          1016
#define IDC_VOLUME_VALUE    1017
#define IDC_ALARM_CENTER    1018
#define IDC_INTERVAL_SETTINGS 1019

/* Alert popup (dialog 130) */
#define IDC_ALERT_DESCRIPTION  1001
#define IDC_ALERT_MODIFY       1006
#define IDC_ALERT_TITLE        1020
#define IDC_ALERT_STATUS       1021

/* Alarm manager (dialog 131) */
#define IDC_ALARM_LIST      1004
#define IDC_ALARM_ADD       1006
#define IDC_ALARM_MODIFY    1007
#define IDC_ALARM_DELETE    1008
#define IDC_ALARM_SYSTEM    1028

/* Alarm editor (dialog 132) */
#define IDC_EDIT_PERIOD       1000
#define IDC_EDIT_TITLE        1001
#define IDC_EDIT_DESCRIPTION  1002
#define IDC_EDIT_BROWSE       1006
#define IDC_EDIT_DATE         1025
#define IDC_EDIT_TIME         1026
#define IDC_EDIT_REPEAT       1028
#define IDC_EDIT_POPUP        1029
#define IDC_EDIT_RUN_COMMAND  1030
#define IDC_EDIT_SOUND        1031
#define IDC_EDIT_COMMAND      1032

/* Interval announcements (dialog 133) */
#define IDC_INTERVAL_CHOICE   1040
#define IDC_QUIET_HOURS       1041
#define IDC_QUIET_START       1042
#define IDC_QUIET_END         1043
