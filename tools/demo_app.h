// The example application of the demo, for one run: a main frame with a
// table (a list view whose columns are the saved table layout) and a child
// pane, a docked pane whose docking layout the framework keeps in the
// redirected settings store, an options dialog and a family of three
// document windows that share default ids (SetDefault) and cascade. The
// frame lays out its docked pane and its list whenever it is sized.
// Each run builds everything afresh, reads the files the previous run wrote
// and writes them again when it exits, as a real application would.
//
//   DemoApplication app(files, u"4.1");
//   app.Start();        // reads the files, opens the windows
//   app.Exit();         // saves and closes the windows, writes the files
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "model/table_info.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/docking_state.h"
#include "tools/docked_pane_settings.h"
#include "tools/window_report.h"

namespace lkptool {

struct DemoFiles {
    std::filesystem::path settings;  // the XML settings file
    std::filesystem::path store;     // the store file of the redirected settings store
};

// One column of the main frame's table as the application shows it.
struct DemoColumn {
    std::string title;
    Lkp::ColumnInfo layout;
    bool fromSavedLayout = false;
};

class DemoApplication {
  public:
    // `productVersion` is the version part of the application's registry
    // path; the store finds its keys again when it changes.
    DemoApplication(DemoFiles files, std::u16string productVersion);
    ~DemoApplication();
    DemoApplication(const DemoApplication&) = delete;
    DemoApplication& operator=(const DemoApplication&) = delete;

    // Reads the settings file into the handler, names the store file, reads
    // the docking layout and opens every window.
    void Start();

    // What the user of the first run does: moves, resizes and maximises
    // windows, changes the table's columns and docks the pane on the other
    // side. Returns one line per change.
    std::vector<std::string> RearrangeWindows();

    // Saves the table layout and the docking layout, closes every window
    // (each is saved as it is destroyed) and writes the settings file.
    void Exit();

    // Where each window opened and why; valid after Start().
    const std::vector<WindowReport>& Opened() const { return m_opened; }
    // Where each window is now, for a picture before Exit().
    std::vector<WindowReport> Current() const;
    const std::vector<DemoColumn>& Columns() const { return m_columns; }
    // The docking layout the framework read from the store, if any.
    const std::optional<DockingLayout>& RestoredDocking() const { return m_restoredDocking; }

  private:
    struct TopLevel;
    void OpenWindows();
    void ReadTableLayout();
    // Docks the pane along the frame's full height at its side and puts the
    // list in the room beside it, at the bottom; after every size change.
    void LayOutFrame();
    // Shows m_columns in the list, then takes back what the list shows.
    void ShowTable();
    // m_columns as the list shows them now (the user may have changed them).
    void TakeTableFromList();
    std::u16string ProfilePath() const;
    DockingLayout CurrentDocking() const;

    DemoFiles m_files;
    std::u16string m_productVersion;
    KCLkpLayoutkeepHandler m_handler;

    CWnd m_mainFrame;
    KCLkpWndSettings m_mainSettings;
    CWnd m_preview;
    KCLkpWndSettings m_previewSettings;
    CWnd m_properties;
    DockedPaneSettings m_propertiesSettings;
    CWnd m_options;
    KCLkpWndSettings m_optionsSettings;
    HWND m_hList = nullptr;  // the frame's list of files: its table
    std::vector<std::unique_ptr<TopLevel>> m_documents;

    std::vector<DemoColumn> m_columns;
    std::optional<DockingLayout> m_restoredDocking;
    std::vector<WindowReport> m_opened;
    bool m_bRunning = false;
};

// The ids the demo's windows are saved under.
LONG DemoMainFrameId();
LONG DemoDocumentId(ULONG number);  // 1, 2, 3

}  // namespace lkptool
