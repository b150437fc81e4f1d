// Resource ids of the program file klingo32.exe (klingo32.rc): the phone icons, the frames of
// the ring animation and the keyboard accelerators. Plain #defines for the resource compiler.
#pragma once

// Group icons: the phone in its four animation states, and a grey phone.
#define IDI_PHONE1 100   // at rest: the window's and the tray's icon
#define IDI_PHONE_IDLE 110
#define IDI_PHONE2 200
#define IDI_PHONE3 300
#define IDI_PHONE4 400

// 16-colour bitmaps, 24 x 24 pixels on light grey: the four frames of the ring animation.
#define IDB_RING1 100
#define IDB_RING2 200
#define IDB_RING3 300
#define IDB_RING4 400

// Accelerator table of the main window (F2 ... F12, Del).
#define IDA_MAIN 199
