// Resource ids of the language libraries klingo32e.dll and klingo32d.dll: menu 100 with its
// commands, the dialog templates and their controls. The numbers are fixed (other language
// libraries and other programs rely on them); the names are for the code. Plain #defines so
// that the resource compiler reads the file too.
#pragma once

// ---- Menu 100 and the commands of the main window ----
#define IDM_MAIN 100

#define CMD_EXIT 110
#define CMD_DATA_RECEPTION 115       // no item in our menus
#define CMD_ACTUAL_ENTRY 120         // F2
#define CMD_DELETE_LINE 122          // Del
#define CMD_WHOLE_LIST 125           // F3
#define CMD_DELETE_LIST 127          // F8
#define CMD_REJECT 129               // F12
#define CMD_RESET_CAPI 150           // F7
#define CMD_RECREATE_MONITOR 152
#define CMD_HANG_UP_REJECTED 153
#define CMD_GENERAL_OPTIONS 300
#define CMD_CALL_LOG 302
#define CMD_WATCHED_DIGITS 370
#define CMD_OWN_NUMBER_NAMES 372
#define CMD_DDE_SETTINGS 375
#define CMD_FEED_SETTINGS 392        // the call feed's settings (FeedDlg)
#define CMD_ZERO_PADDING 378
#define CMD_SPECIAL_SETTINGS 379     // no item in our menus
#define CMD_DINFO_SETTINGS 385       // no item in our menus
#define CMD_RING_ALERT 450           // F4
#define CMD_PROGRAM_ACTIONS 455      // F5
#define CMD_LIST_FONT 489
#define CMD_DOUBLECLICK_SETUP 490
#define CMD_ABOUT 900                // F10
#define CMD_DOUBLECLICK 952          // F6
#define CMD_DEMUTE_CD 971            // F11
#define CMD_RESOLVE_NAMES 1462
#define CMD_TO_FRONT 4455
#define CMD_DINFO_QUERY 5373
#define CMD_DINFO_ANSWER 5374
#define CMD_DIRECTORY_CHANGED 7799
#define CMD_IMPORT 492               // address-book import
#define CMD_EXPORT 493               // directory export

// ---- Dialog templates ----
#define IDD_ABOUT_OLD 100            // variants of the about box, not used
#define IDD_ABOUT_OLD2 102
#define IDD_ABOUT 150
#define IDD_ABOUT_OLD3 152
#define IDD_LIST_COLOURS 200         // ListBoxFarbDlg
#define IDD_CALLER 300               // AnrufBearbDlg
#define IDD_SET_CLOCK 400            // not used
#define IDD_RING_ALERT_LARGE 500     // not used
#define IDD_RING_ALERT 502           // ActionDialog
#define IDD_PROGRAM_ACTIONS 505      // ProgActionDialog
#define IDD_DIRECTORY 520            // RufNrNamenDialog
#define IDD_ZERO_PADDING 550         // NullPadDialog
#define IDD_SPECIAL_CAPI11 560       // SpezialDialog
#define IDD_SPECIAL_CAPI20 565
#define IDD_DINFO_SETTINGS 580       // DInfoDlg
#define IDD_DINFO_RESULT 590         // DInfoAuswertDlg
#define IDD_WATCHED_DIGITS 600       // EAZDialog
#define IDD_WATCH_NUMBER 605         // not used
#define IDD_DATA_RECEPTION 650       // ISDNEmpfDlg
#define IDD_MESSAGE4 672             // MeldungCls, four lines
#define IDD_MESSAGE7 675             // MeldungCls, seven lines
#define IDD_DDE 700                  // DDEParaDialog
#define IDD_EAZ_NAMES 750            // EAZNamenDlg
#define IDD_MSN_NAMES 760            // MSNzuNamenDlg
#define IDD_LINE_CHECK 800           // KanalPruefDlg
#define IDD_GENERAL_OPTIONS 900      // OptionenDlg
#define IDD_EXTRA_LARGE 950          // RufGrossAnzDlg, sizes 1 to 3
#define IDD_EXTRA_MEDIUM 952
#define IDD_EXTRA_SMALL 954
#define IDD_DOUBLECLICK 1050         // ListBoxOptDlg
#define IDD_FEED 1100                // FeedDlg: the call feed for other machines
#define IDD_IMPORT 1150              // ImportDialog
#define IDD_EXPORT 1151              // ExportDialog

// ---- Controls, by dialog (IDOK 1 and IDCANCEL 2 are the usual ones) ----

// 150 (and 100, 102, 152): about box
#define IDC_ABOUT_INFO3 200
#define IDC_ABOUT_INFO2 201
#define IDC_ABOUT_INFO1 202
#define IDC_ABOUT_TO_CLIPBOARD 444
#define IDC_ABOUT_ADDRESS 534

// 200: list font and colours
#define IDC_COL_FONT 220
#define IDC_COL_PHONE 529
#define IDC_COL_DATA 530
#define IDC_COL_REJECTED 531
#define IDC_COL_OTHER 532
#define IDC_COL_DEFAULTS 140
#define IDC_COL_FONT_SAMPLE 483
#define IDC_COL_PHONE_SAMPLE 429
#define IDC_COL_DATA_SAMPLE 430
#define IDC_COL_REJECTED_SAMPLE 431
#define IDC_COL_OTHER_SAMPLE 432

// 300: one caller
#define IDC_CALLER_NUMBER 110
#define IDC_CALLER_NAME 120
#define IDC_CALLER_NOTES 140
#define IDC_CALLER_SERVICE 145
#define IDC_CALLER_CALLED 628
#define IDC_CALLER_REJECT 724
#define IDC_CALLER_REJECTED 924

// 502 (and 500): ring alert
#define IDC_ALERT_FLASH_ICON 101
#define IDC_ALERT_RESTORE 102
#define IDC_ALERT_CONTINUE_RINGING 260
#define IDC_ALERT_SCREENSAVER 286
#define IDC_ALERT_ALL_WINDOWS 335
#define IDC_ALERT_NO_NUMBER 727
#define IDC_ALERT_MUTE_CD 732
#define IDC_ALERT_EXTRA_DISPLAY 782
#define IDC_ALERT_BACK_TO_ICON 788
#define IDC_ALERT_COLOR 825
#define IDC_ALERT_LIST_FLASH 827
#define IDC_ALERT_INVISIBLE 828      // 500 only
#define IDC_ALERT_SCROLL_LOCK 829    // 500 only
#define IDC_ALERT_SECONDS 830
#define IDC_ALERT_RESTORE_POS 915
#define IDC_ALERT_SPEAKER 935
#define IDC_ALERT_ONLY_ANIMATION 946
#define IDC_ALERT_TEST 3281

// 505: action list
#define IDC_ACT_LIST 110
#define IDC_ACT_PROGRAM 120
#define IDC_ACT_PATTERN 121
#define IDC_ACT_SERVICE 413
#define IDC_ACT_NEW 220
#define IDC_ACT_CHANGE 113
#define IDC_ACT_DELETE 140
#define IDC_ACT_BROWSE 117
#define IDC_ACT_HELP_NUMBER 300
#define IDC_ACT_HELP_PROGRAM 310
#define IDC_ACT_HELP_DEVELOPER 312

// 520: caller directory
#define IDC_DIR_LIST 110
#define IDC_DIR_NAME 120
#define IDC_DIR_NUMBER 121
#define IDC_DIR_SERVICE 413
#define IDC_DIR_REJECT 724
#define IDC_DIR_NEW 220
#define IDC_DIR_CHANGE 113
#define IDC_DIR_DELETE 140
#define IDC_DIR_INFO 456

// 550: zero padding
#define IDC_PAD_LENGTH 830

// 560, 565: special settings (400 + bit for the service boxes)
#define IDC_SPEC_SERVICE0 400
#define IDC_SPEC_REJECT_CAUSE 231    // German library only
#define IDC_SPEC_REJECT_LABEL 232    // its label
#define IDC_SPEC_POLLING 950
#define IDC_SPEC_INTERRUPT 951

// 580: D-Info settings
#define IDC_DINFO_PATH 120
#define IDC_DINFO_BROWSE 117
#define IDC_DINFO_START_NOW 874
#define IDC_DINFO_START_WITH 300     // DInfoStartMode 0
#define IDC_DINFO_START_NEEDED 301   // 1
#define IDC_DINFO_NOT_USED 302       // 3
#define IDC_DINFO_CD_MESSAGE 435
#define IDC_DINFO_SILENT 162
#define IDC_DINFO_SHOW_TIME 830
#define IDC_DINFO_AUTOMATIC 530
#define IDC_DINFO_MANUAL 531
#define IDC_DINFO_STATUS 946

// 590: D-Info result (text fields 150 ... 155)
#define IDC_DRES_FIELD0 150
#define IDC_DRES_COPY 284
#define IDC_DRES_TAKE_NAME 931

// 600: watched last digits (200 + digit)
#define IDC_EAZ0 200

// 605: the number to watch (not used)
#define IDC_WATCH_NUMBER 121

// 650: data reception
#define IDC_RECV_DIRECTORY 120
#define IDC_RECV_BROWSE 117
#define IDC_RECV_NUMBER 121
#define IDC_RECV_FLAG 130

// 672, 675: message
#define IDC_MSG_TEXT 101

// 700: DDE parameters
#define IDC_DDE_SERVICE 110
#define IDC_DDE_TOPIC 120
#define IDC_DDE_ALL_CALLED 130
#define IDC_DDE_WITH_NAME 457
#define IDC_DDE_CLIENT_SERVER 453
#define IDC_DDE_CLIENT_TOPIC 454
#define IDC_DDE_CLIENT_ITEM 981
#define IDC_DDE_CLIENT_FORMAT 458

// 750: names of the EAZ digits (110 + digit)
#define IDC_EAZNAME0 110

// 760: own numbers
#define IDC_MSN_LIST 110
#define IDC_MSN_NAME 120
#define IDC_MSN_NUMBER 121
#define IDC_MSN_SERVICE 413
#define IDC_MSN_REJECT 724
#define IDC_MSN_PERIOD 435
#define IDC_MSN_FROM 783
#define IDC_MSN_TO 784
#define IDC_MSN_TO_LABEL 674
#define IDC_MSN_NEW 220
#define IDC_MSN_CHANGE 113
#define IDC_MSN_DELETE 140

// 800: line check
#define IDC_CHECK_CHANNEL1 120
#define IDC_CHECK_CHANNEL2 130

// 900: general options
#define IDC_OPT_SAVE_ALL 200
#define IDC_OPT_SHOW_CALLED 210
#define IDC_OPT_ON_TOP 220
#define IDC_OPT_SERVICE 230
#define IDC_OPT_INIT_EVERY_CALL 240
#define IDC_OPT_CONFIRM_REJECT 250
#define IDC_OPT_AUTO_COLUMNS 260
#define IDC_OPT_CAPI_TEXT 268
#define IDC_OPT_SIZE_SMALL 300
#define IDC_OPT_SIZE_HALF 301
#define IDC_OPT_SIZE_FULL 302
#define IDC_OPT_GERMAN 572
#define IDC_OPT_ENGLISH 573
#define IDC_OPT_REJECT_F12 832
#define IDC_OPT_SERVICE_TEXT 7832
#define IDC_OPT_SERVICE_NUMBER 7833
#define IDC_OPT_INFO 782             // German library only

// 950, 952, 954: extra caller display
#define IDC_EXTRA_LINE2 110
#define IDC_EXTRA_LINE1 174

// 1050: double-click action
#define IDC_DBL_DETAILS 300          // action 0
#define IDC_DBL_SECOND 301           // action 2 (disabled)
#define IDC_DBL_PROGRAM 302          // action 1
#define IDC_DBL_SERIAL 303           // action 3
#define IDC_DBL_PROGRAM_TEXT 120
#define IDC_DBL_BROWSE 117
#define IDC_DBL_CONFIRM 257
#define IDC_DBL_HINT 833
#define IDC_DBL_PORT 830
#define IDC_DBL_COM_STRING 127

// 1100: the call feed
#define IDC_FEED_ON 1101
#define IDC_FEED_PORT 1102
#define IDC_FEED_NETWORK 1103
#define IDC_FEED_ALLOW 1104
// 1150: address-book import; 1151: directory export
#define IDC_IMP_FILE 1160
#define IDC_IMP_BROWSE 1161
#define IDC_IMP_COUNTRY 1162
#define IDC_IMP_PREVIEW 1163
#define IDC_IMP_COUNTS 1164
#define IDC_IMP_KEEP 1165
#define IDC_IMP_TAKE 1166
#define IDC_IMP_LIST 1167
#define IDC_EXP_FILE 1170
#define IDC_EXP_BROWSE 1171
#define IDC_EXP_VCARD 1172
#define IDC_EXP_CSV 1173
