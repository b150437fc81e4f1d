/*
 * Moves the DDE settings between MonitorConfig and the dialog's controls. OnInitDialog reads them
 * into a DdeParaValues and fills the controls; OkCheck collects a new DdeParaValues, has it
 * checked and only then stores it. The configuration is held by reference, so it must outlive the
 * dialog.
 */
#include "dialogs/DDEParaDialog.h"

#include "dialogs/DdeParaRules.h"
#include "dialogs/MeldungCls.h"
#include "util/LangText.h"

namespace {
enum : int {
  kService = 110,
  kTopic = 120,
  kAllCalled = 130,
  kWithName = 457,
  kClientServer = 453,
  kClientTopic = 454,
  kClientItem = 981,
  kClientFormat = 458,
};
constexpr unsigned kTextNamesMissing = 2226;
constexpr unsigned kCaptionInputError = 103;
}  // namespace

DDEParaDialog::DDEParaDialog(HWND parent, HINSTANCE language, MonitorConfig& config)
    : StdDlg(parent, language, 700), config_(config) {}

bool DDEParaDialog::OnInitDialog() {
  const DdeParaValues v = ReadDdeParameters(config_);
  // Each row ties a control to its input limit and its text. The texts are references into v,
  // which must therefore stay alive until the loop is done.
  const struct {
    int id;
    int limit;
    const std::string& text;
  } edits[] = {
      {kService, kDdeServiceMax, v.Service},
      {kTopic, kDdeTopicMax, v.Topic},
      {kClientServer, kDdeClientServerMax, v.ClientServer},
      {kClientTopic, kDdeClientTopicMax, v.ClientTopic},
      {kClientItem, kDdeClientItemMax, v.ClientItem},
      {kClientFormat, kDdeClientFormatMax, v.ClientFormat},
  };
  for (const auto& e : edits) {
    // The limit restricts what the user types, not text set by the program.
    SendMessageA(Item(e.id), EM_LIMITTEXT, e.limit, 0);
    SetItemText(e.id, e.text);
  }
  CheckItem(kAllCalled, v.AllCalledNumbers);
  CheckItem(kWithName, v.WithName);
  return true;
}

int DDEParaDialog::OkCheck() {
  // Everything is gathered in a local first, so a refused OK leaves config_ untouched.
  DdeParaValues v;
  v.Service = ItemText(kService);
  v.Topic = ItemText(kTopic);
  v.AllCalledNumbers = IsItemChecked(kAllCalled);
  v.WithName = IsItemChecked(kWithName);
  v.ClientServer = ItemText(kClientServer);
  v.ClientTopic = ItemText(kClientTopic);
  v.ClientItem = ItemText(kClientItem);
  v.ClientFormat = ItemText(kClientFormat);
  if (!DdeParametersAcceptable(v)) {
    ShowMessage(Handle(), Module(), LangText(kTextNamesMissing).c_str(),
                LangText(kCaptionInputError).c_str());
    // The focus goes to the first missing name: the topic gets it only when the service is filled
    // in.
    FocusItem(v.Service.empty() ? kService : kTopic);
    return 0;
  }
  StoreDdeParameters(config_, v);
  return 1;
}
