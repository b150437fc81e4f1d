// The program's own resources, linked into this test as they are into klingo32.exe: the
// accelerator table 199, the phone icons and the four frames of the ring animation.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "ProgramResources.h"

namespace {

// The handle of the running executable, which is not reference counted and must not be freed.
HINSTANCE Self() { return GetModuleHandleA(nullptr); }

// Copies the raw resource with its explicit size, so zero bytes inside it are kept. A missing
// resource gives an empty string, which callers can tell by the size.
std::string ResourceBytes(LPCSTR type, int id) {
  HRSRC res = FindResourceA(Self(), MAKEINTRESOURCEA(id), type);
  if (!res) return "";
  HGLOBAL data = LoadResource(Self(), res);
  return std::string(static_cast<const char*>(LockResource(data)), SizeofResource(Self(), res));
}

#pragma pack(push, 2)
// Laid over the raw resource bytes, so the packing matters: 4 + 4 + 4 + 2 gives 14 bytes, while
// default alignment would pad the struct to 16 and shift every entry after the first.
struct GroupIconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

}  // namespace

TEST(ProgramResources, AcceleratorsOfTheMainWindow) {
  HACCEL table = LoadAcceleratorsA(Self(), MAKEINTRESOURCEA(IDA_MAIN));
  ASSERT_NE(table, nullptr);
  ACCEL keys[32];
  int n = CopyAcceleratorTableA(table, keys, 32);
  std::map<WORD, WORD> got;
  for (int i = 0; i < n; ++i) {
    // Without FVIRTKEY the key would be a character code, and comparing it with the VK_ constants
    // below would mean nothing.
    EXPECT_TRUE(keys[i].fVirt & FVIRTKEY) << "key " << keys[i].key;
    EXPECT_EQ(keys[i].fVirt & (FSHIFT | FCONTROL | FALT), 0) << "key " << keys[i].key;
    // Checked before the assignment, because the map would silently replace the earlier command of
    // a repeated key.
    EXPECT_EQ(got.count(keys[i].key), 0u) << "key " << keys[i].key << " twice";
    got[keys[i].key] = keys[i].cmd;
  }
  // Apart from 952, these commands are also ids in the menu, for example F2 and the item 120.
  std::map<WORD, WORD> expected = {{VK_F2, 120}, {VK_F3, 125}, {VK_F4, 450}, {VK_F5, 455},
                                   {VK_F6, 952}, {VK_F7, 150}, {VK_F8, 127}, {VK_F10, 900},
                                   {VK_F11, 971}, {VK_F12, 129}, {VK_DELETE, 122}};
  EXPECT_EQ(got, expected);
  DestroyAcceleratorTable(table);
}

// Each group icon holds a 32x32 and a 16x16 image in 16 colours, and loads in both sizes.
TEST(ProgramResources, PhoneIcons) {
  for (int id : {IDI_PHONE1, IDI_PHONE_IDLE, IDI_PHONE2, IDI_PHONE3, IDI_PHONE4}) {
    std::string group = ResourceBytes(RT_GROUP_ICON, id);
    // The header is 6 bytes long and must be there before the count at offset 4 is read.
    ASSERT_GE(group.size(), 6u) << "icon " << id;
    WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
    // With two images this is 6 + 2 * 14 = 34 bytes; it also keeps the loop below inside the data.
    ASSERT_EQ(group.size(), 6 + count * sizeof(GroupIconEntry)) << "icon " << id;
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
      const auto* e = reinterpret_cast<const GroupIconEntry*>(group.data() + 6) + i;
      EXPECT_EQ(e->bitCount, 4) << "icon " << id;
      sizes.push_back(e->width);
    }
    // The order counts as well: the 32 pixel image has to come first.
    EXPECT_EQ(sizes, (std::vector<int>{32, 16})) << "icon " << id;
    for (int size : {32, 16}) {
      // LoadImageA scales an image when no exact size exists, so the sizes themselves are proven
      // by the directory check above. The icon is loaded without LR_SHARED and so has to be
      // destroyed.
      HICON icon = static_cast<HICON>(LoadImageA(Self(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
      EXPECT_NE(icon, nullptr) << "icon " << id << " at " << size;
      if (icon) DestroyIcon(icon);
    }
  }
}

// Four different small 16-colour frames of one size.
TEST(ProgramResources, AnimationBitmaps) {
  const int ids[] = {IDB_RING1, IDB_RING2, IDB_RING3, IDB_RING4};
  std::vector<std::string> frames;
  for (int id : ids) {
    // LR_CREATEDIBSECTION keeps the 4 bits per pixel of the resource instead of converting to the
    // display format, and the zero sizes keep its own dimensions.
    HBITMAP bmp = static_cast<HBITMAP>(
        LoadImageA(Self(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bmp, nullptr) << "bitmap " << id;
    DIBSECTION dib{};
    // The full DIBSECTION size comes back only for a DIB section; other bitmaps fill just the
    // BITMAP part.
    ASSERT_EQ(GetObjectA(bmp, sizeof dib, &dib), static_cast<int>(sizeof dib)) << "bitmap " << id;
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 4) << "bitmap " << id;
    EXPECT_EQ(dib.dsBm.bmWidth, 24) << "bitmap " << id;
    EXPECT_EQ(dib.dsBm.bmHeight, 24) << "bitmap " << id;
    DeleteObject(bmp);
    frames.push_back(ResourceBytes(RT_BITMAP, id));
  }
  // Starting j after i compares each pair once, six for the four frames.
  for (size_t i = 0; i < frames.size(); ++i)
    for (size_t j = i + 1; j < frames.size(); ++j)
      EXPECT_NE(frames[i], frames[j]) << "bitmaps " << ids[i] << " and " << ids[j] << " are the same";
}
