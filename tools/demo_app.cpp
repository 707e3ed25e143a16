#include "tools/demo_app.h"

#include <algorithm>

#include "model/saved_settings.h"
#include "platform/gen/utf.h"
#include "platform/mfc/csettings_store_sp.h"
#include "store/settings_store.h"
#include "tools/desk.h"
#include "tools/number_text.h"

namespace lkptool {

namespace {

constexpr ULONG kDocumentGroup = 0;
constexpr UINT kPropertiesPaneId = 1001;
constexpr LONG kDefaultPaneWidth = 260;
// Where the application wants the first document of the family when nothing
// has been saved: the family's default record.
constexpr RECT kFamilyDefault{260, 160, 1060, 760};

const char* const kColumnTitles[] = {"Name", "Size", "Type", "Modified"};
// The files the frame's list shows, a cell per column.
const std::vector<std::vector<std::string>> kFiles = {
    {"report.docx", "48 KB", "Document", "2026-12-01 09:14"},
    {"figures.xlsx", "112 KB", "Workbook", "2026-11-28 16:40"},
    {"notes.txt", "3 KB", "Text", "2026-12-02 11:05"},
    {"layout.xml", "9 KB", "XML file", "2026-12-02 11:06"},
};
// Room kept around the list, and its height when the frame is tall enough.
constexpr LONG kListMargin = 16;
constexpr LONG kListHeight = 220;

std::u16string U16(const std::string& text) { return Gen::Utf8ToUtf16(text); }

RECT WindowRect(HWND hWnd) {
    RECT rect{};
    GetWindowRect(hWnd, &rect);
    return rect;
}

// A window's rectangle in its parent's client area.
RECT RectInParent(HWND hWnd) {
    // Meant for child windows: for an owned popup GetParent gives the owner. With the parent's
    // client origin at (168, 121) on the screen, a window at (178, 131) to (478, 331) comes out as
    // (10, 10) to (310, 210).
    RECT rect = WindowRect(hWnd);
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    const HWND parent = GetParent(hWnd);
    ScreenToClient(parent, &topLeft);
    ScreenToClient(parent, &bottomRight);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Whether the desk has a monitor left of the primary one, where the user of
// the demo drags two windows.
bool HasMonitorLeftOfPrimary() {
    // A touching edge counts, since `right` lies just outside a monitor: with the primary's left
    // at 0, a monitor from -1280 to 0 passes as 0 <= 0. Without a primary the answer is false.
    const std::vector<DeskMonitor> monitors = DeskMonitors();
    for (const DeskMonitor& primary : monitors) {
        if (!primary.primary) continue;
        for (const DeskMonitor& m : monitors) {
            if (!m.primary && m.rect.right <= primary.rect.left) return true;
        }
    }
    return false;
}

// Null also when the record under the id is not a PersWndSetting.
const PersWndSetting* WindowRecord(const KCLkpLayoutkeepHandler& handler, LONG id) {
    return dynamic_cast<const PersWndSetting*>(handler.GetWndSettings(id));
}

// Which record will place a window, looked up before it is created, in the
// order the placement itself looks.
PlaceSource SourceBefore(const KCLkpLayoutkeepHandler& handler, const KCLkpWndSettings& settings) {
    // In a first run Document 1 has no record of its own but finds the family default under its
    // default id D: kDefault. Document 2, with D + 1, finds nothing there but does at D: kCascade.
    // Placing it stores a record at D + 1, which Document 3 then finds from D + 2.
    if (WindowRecord(handler, settings.GetId())) return PlaceSource::kOwn;
    const LONG defaultId = settings.GetDefaultId();
    if (defaultId == KCLkpBaseWndSettings::ms_clInvalidID) return PlaceSource::kNone;
    if (WindowRecord(handler, defaultId)) return PlaceSource::kDefault;
    if (WindowRecord(handler, defaultId - 1)) return PlaceSource::kCascade;
    return PlaceSource::kNone;
}

// The report of a window that was just created by a KCLkpWndSettings.
WindowReport ReportOpened(const KCLkpLayoutkeepHandler& handler, LONG id, LONG defaultId,
                          PlaceSource source, const CWnd& window, std::u16string name) {
    // `source` must come from before the creation, because a cascade leaves a record under the
    // default id: looked up now, a cascaded window would seem placed by the family default.
    WindowReport report;
    report.name = std::move(name);
    report.id = id;
    report.child = (window.GetStyle() & WS_CHILD) != 0;
    const PersWndSetting* record = nullptr;
    if (source == PlaceSource::kOwn) record = WindowRecord(handler, id);
    if (source == PlaceSource::kDefault || source == PlaceSource::kCascade) {
        // The cascade stores its record under the default id while placing.
        record = WindowRecord(handler, defaultId);
        report.savedNote = source == PlaceSource::kDefault ? "family default" : "cascaded";
    }
    if (record) {
        report.saved = record->m_rcWindow;
        report.savedMaximized = record->m_bMaximized;
    }
    if (const auto place = PlaceOf(window.m_hWnd)) {
        report.opened = place->rect;
        report.maximized = place->maximized;
    }
    if (report.child) {
        report.openedInParent = RectInParent(window.m_hWnd);
        if (report.saved) {
            // A child's record is in its parent's client coordinates, so a copy is shifted to the
            // screen while report.saved keeps the stored numbers. With the parent's client origin
            // at (168, 121), a saved corner (360, 40) becomes (528, 161).
            RECT onScreen = *report.saved;
            POINT origin{0, 0};
            ClientToScreen(GetParent(window.m_hWnd), &origin);
            OffsetRect(&onScreen, origin.x, origin.y);
            report.savedOnScreen = onScreen;
        }
    } else {
        report.savedOnScreen = report.saved;
    }
    ExplainPlacement(&report, record ? source : PlaceSource::kNone);
    return report;
}

}  // namespace

struct DemoApplication::TopLevel {
    TopLevel(KCLkpLayoutkeepHandler* handler, std::u16string windowTitle)
        : title(std::move(windowTitle)), settings(handler) {}

    std::u16string title;
    CWnd window;
    KCLkpWndSettings settings;
};

// The saved record is found by this hash, so a changed text would no longer find the place saved
// under the old one.
LONG DemoMainFrameId() { return static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"MainFrame")); }

LONG DemoDocumentId(ULONG number) {
    return static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"Document", number));
}

DemoApplication::DemoApplication(DemoFiles files, std::u16string productVersion)
    : m_files(std::move(files)),
      m_productVersion(std::move(productVersion)),
      m_mainSettings(&m_handler),
      m_previewSettings(&m_handler),
      m_propertiesSettings(&m_handler),
      m_optionsSettings(&m_handler) {
    // RearrangeWindows and Current index documents 0 to 2 directly, so there must be at least
    // three.
    for (ULONG n = 1; n <= 3; ++n) {
        m_documents.push_back(
            std::make_unique<TopLevel>(&m_handler, U16("Document " + std::to_string(n))));
    }
}

// Exit clears m_bRunning, so an application already closed is not saved twice, and one that never
// finished Start is not saved at all.
DemoApplication::~DemoApplication() {
    if (m_bRunning) Exit();
}

std::u16string DemoApplication::ProfilePath() const {
    // Loading and saving must use the same path. It contains "\\Workspace", the part Start
    // registers for redirection, and the product version, so another version has a path of its
    // own.
    return u"Software\\Karvex Information Technology\\Layoutkeep Demo\\" + m_productVersion +
           u"\\Workspace\\DockingManager-128";
}

void DemoApplication::Start() {
    // The framework keeps its docking layout through the settings store; the
    // application redirects its workspace keys into the store file.
    CSettingsStoreSP::SetRuntimeClass(RUNTIME_CLASS(KCLkpSettingsStore));
    KCLkpSettingsStore::AddRedirectedRegPath(u"\\Workspace");
    m_handler.ReadSettingsFile(m_files.settings);
    m_handler.SetDockSettingsFile(m_files.store);

    DockingLayout docking;
    if (LoadDockingState(LkpAsWide(ProfilePath().c_str()), &docking)) m_restoredDocking = docking;

    // A family of documents: consecutive default ids, the first of which has
    // a default place unless an earlier run saved one.
    for (ULONG n = 0; n < m_documents.size(); ++n) {
        m_documents[n]->settings.SetDefault(kDocumentGroup, n, true);
    }
    PersWndSetting familyDefault;
    familyDefault.m_rcWindow = kFamilyDefault;
    familyDefault.m_strWindowName = u"Document";
    m_handler.InsertNewWndSettings(m_documents[0]->settings.GetDefaultId(), &familyDefault);

    OpenWindows();
    ReadTableLayout();
    ShowTable();
    m_bRunning = true;
}

void DemoApplication::LayOutFrame() {
    RECT client{};
    m_mainFrame.GetClientRect(&client);
    const RECT pane = RectInParent(m_properties.m_hWnd);
    const LONG paneWidth = pane.right - pane.left;
    const bool left = pane.left <= 0;
    m_properties.MoveWindow(left ? 0 : client.right - paneWidth, 0, paneWidth, client.bottom);
    if (m_hList == nullptr) return;
    const LONG x0 = (left ? paneWidth : 0) + kListMargin;
    const LONG x1 = (left ? client.right : client.right - paneWidth) - kListMargin;
    const LONG y1 = client.bottom - kListMargin;
    const LONG y0 = std::max(y1 - kListHeight, client.bottom / 2);
    MoveWindow(m_hList, x0, y0, std::max<LONG>(x1 - x0, 1), std::max<LONG>(y1 - y0, 1), TRUE);
}

void DemoApplication::ShowTable() {
    std::vector<ListColumn> shown;
    for (const DemoColumn& c : m_columns) {
        shown.push_back(
            {c.title, c.layout.m_bVisible ? c.layout.m_nWidth : 0, c.layout.m_nPosition});
    }
    ShowColumns(m_hList, shown, kFiles);
    TakeTableFromList();
}

void DemoApplication::TakeTableFromList() {
    // A hidden column (width 0 in the list) keeps the width it had.
    const std::vector<ListColumn> read = ReadColumns(m_hList);
    for (std::size_t i = 0; i < m_columns.size() && i < read.size(); ++i) {
        Lkp::ColumnInfo& layout = m_columns[i].layout;
        layout.m_nPosition = read[i].position;
        layout.m_bVisible = read[i].width > 0;
        if (layout.m_bVisible) layout.m_nWidth = read[i].width;
    }
}

void DemoApplication::OpenWindows() {
    m_opened.clear();
    RegisterDemoWindowClasses();
    auto open = [&](KCLkpWndSettings& settings, CWnd& window, LONG id, const std::u16string& name,
                    auto create) {
        settings.CreateWndSetting(&window, id, false, false, false);
        const LONG defaultId = settings.GetDefaultId();
        const PlaceSource source = SourceBefore(m_handler, settings);
        create();
        PumpWindowMessages();  // a posted maximise is carried out
        m_opened.push_back(ReportOpened(m_handler, id, defaultId, source, window, name));
    };

    open(m_mainSettings, m_mainFrame, DemoMainFrameId(), u"Main frame", [&] {
        m_mainFrame.CreateEx(0, LkpAsWide(u"DemoFrame"), LkpAsWide(u"Layoutkeep Demo"),
                             WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
    });
    open(m_previewSettings, m_preview, static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"Preview")),
         u"Preview (child pane)", [&] {
             m_preview.CreateEx(0, LkpAsWide(u"DemoPane"), LkpAsWide(u"Preview"),
                                WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 300, 200,
                                m_mainFrame.m_hWnd, nullptr);
         });

    // The docked pane is placed by the application's own settings class.
    const LONG paneId = static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"PropertiesPane"));
    m_propertiesSettings.CreateWndSetting(&m_properties, paneId, false, false, false);
    const auto* paneRecord =
        dynamic_cast<const KCLkpDockedSavedSettings*>(m_handler.GetWndSettings(paneId));
    RECT client{};
    m_mainFrame.GetClientRect(&client);
    m_properties.CreateEx(0, LkpAsWide(u"DemoPane"), LkpAsWide(u"Properties"),
                          WS_CHILD | WS_VISIBLE | WS_BORDER, client.right - kDefaultPaneWidth, 0,
                          kDefaultPaneWidth, client.bottom, m_mainFrame.m_hWnd, nullptr);
    WindowReport pane;
    pane.name = u"Properties (docked pane)";
    pane.id = paneId;
    pane.child = true;
    pane.opened = WindowRect(m_properties.m_hWnd);
    pane.openedInParent = RectInParent(m_properties.m_hWnd);
    if (paneRecord) {
        pane.saved = paneRecord->m_rcWindow;
        pane.savedNote = paneRecord->m_nDockType == kDockLeft ? "docked left," : "docked right,";
    }
    const KCLkpDockedSavedSettings& held = m_propertiesSettings.Held();
    pane.why = m_propertiesSettings.PlacedFromRecord()
                   ? std::string("docked as saved: ") +
                         (held.m_nDockType == kDockLeft ? "left" : "right") + ", " +
                         std::to_string(held.m_nSize2) + " px wide"
                   : "nothing saved: docked right, " + std::to_string(kDefaultPaneWidth) +
                         " px wide (the default)";
    m_opened.push_back(pane);
    // The frame's table: a list of files, laid out with the pane.
    m_hList = CreateColumnList(m_mainFrame.m_hWnd, RECT{0, 0, 100, 100});
    LayOutFrame();

    open(m_optionsSettings, m_options, static_cast<LONG>(KCLkpBaseWndSettings::HashID(u"Options")),
         u"Options (dialog)", [&] {
             m_options.CreateEx(0, LkpAsWide(u"DemoDialog"), LkpAsWide(u"Options"),
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 300, 200, 480, 360,
                                m_mainFrame.m_hWnd, nullptr);
         });
    for (ULONG n = 0; n < m_documents.size(); ++n) {
        TopLevel& doc = *m_documents[n];
        open(doc.settings, doc.window, DemoDocumentId(n + 1), doc.title, [&] {
            doc.window.CreateEx(0, LkpAsWide(u"DemoDocument"), LkpAsWide(doc.title.c_str()),
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
        });
    }
    // The dialog the user had open comes up in front of the documents made
    // after it (a null window to insert after is the top of the Z-order).
    ::SetWindowPos(m_options.m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PumpWindowMessages();
}

void DemoApplication::ReadTableLayout() {
    m_columns.clear();
    for (ULONG i = 0; i < std::size(kColumnTitles); ++i) {
        DemoColumn column;
        column.title = kColumnTitles[i];
        // Exit saves the column under the same index i, so the order of the titles must stay the
        // same from run to run.
        column.fromSavedLayout = m_mainSettings.GetColumnInfo(i, column.layout, Lkp::g_strDefault);
        m_columns.push_back(column);
    }
}

std::vector<std::string> DemoApplication::RearrangeWindows() {
    std::vector<std::string> done;
    m_mainFrame.MoveWindow(160, 90, 1400, 860);
    done.push_back("moves the main frame to (160, 90) and makes it 1400 x 860");

    RECT client{};
    m_mainFrame.GetClientRect(&client);
    m_properties.MoveWindow(0, 0, 320, client.bottom);
    LayOutFrame();
    done.push_back("docks the Properties pane on the left side, 320 px wide");
    m_preview.MoveWindow(360, 40, 480, 300);
    done.push_back("moves the Preview pane to (360, 40) in the main frame, 480 x 300");

    const bool bTwoMonitors = HasMonitorLeftOfPrimary();
    if (bTwoMonitors) {
        m_options.MoveWindow(-1000, 240, 600, 420);
        done.push_back("drags the Options dialog onto monitor 2, to (-1000, 240), 600 x 420");
        m_documents[0]->window.MoveWindow(-1180, 120, 760, 560);
        done.push_back("drags Document 1 onto monitor 2, to (-1180, 120), 760 x 560");
    } else {
        m_options.MoveWindow(1240, 560, 600, 420);
        done.push_back("drags the Options dialog to the lower right, to (1240, 560), 600 x 420");
        m_documents[0]->window.MoveWindow(1060, 60, 760, 560);
        done.push_back("drags Document 1 to the upper right, to (1060, 60), 760 x 560");
    }
    if (DeskIsSimulated()) {
        m_documents[2]->window.ShowWindow(SW_MAXIMIZE);
        done.push_back("maximises Document 3");
    } else {
        // The real screen, of which scripts/demo takes screenshots: the frame
        // maximised, so that its list stays in sight below the documents. The
        // frame, made first, opens behind the other windows, which stay in
        // sight in front of it.
        m_mainFrame.ShowWindow(SW_MAXIMIZE);
        PumpWindowMessages();
        LayOutFrame();
        std::vector<HWND> inFront;
        for (auto& doc : m_documents) inFront.push_back(doc->window.m_hWnd);
        inFront.push_back(m_options.m_hWnd);  // last: Wine keeps it next to its owner
        for (const HWND hWnd : inFront) {
            // A null window to insert after is the top of the Z-order.
            ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        done.push_back(
            "maximises the main frame and brings the dialog and the documents back in front of it");
    }

    // What the user does to the list's columns: widens, drags, hides.
    const Lkp::ColumnInfo layouts[] = {
        {220, 0, true}, {90, 2, true}, {110, 3, false}, {140, 1, true}};
    for (std::size_t i = 0; i < m_columns.size(); ++i) m_columns[i].layout = layouts[i];
    ShowTable();
    done.push_back(
        "widens the Name column to 220 px, moves Modified next to it and hides the Type column");
    return done;
}

DockingLayout DemoApplication::CurrentDocking() const {
    DockingLayout layout;
    DockingPane pane;
    pane.id = kPropertiesPaneId;
    // Reads the live window, so Exit must call this before it destroys the frame and the pane with
    // it.
    pane.rect = WindowRect(m_properties.m_hWnd);
    pane.docked = true;
    pane.title = u"Properties";
    layout.panes.push_back(pane);
    return layout;
}

std::vector<WindowReport> DemoApplication::Current() const {
    std::vector<WindowReport> now;
    for (const WindowReport& opened : m_opened) {
        WindowReport w;
        w.name = opened.name;
        w.id = opened.id;
        w.child = opened.child;
        now.push_back(w);
    }
    // Must keep the order in which OpenWindows adds its reports, since index i joins a name from
    // m_opened to a window here: index 2 is the Properties pane in both.
    const CWnd* windows[] = {&m_mainFrame,
                             &m_preview,
                             &m_properties,
                             &m_options,
                             &m_documents[0]->window,
                             &m_documents[1]->window,
                             &m_documents[2]->window};
    for (std::size_t i = 0; i < now.size() && i < std::size(windows); ++i) {
        if (const auto place = PlaceOf(windows[i]->m_hWnd)) {
            now[i].opened = place->rect;
            now[i].maximized = place->maximized;
        }
        if (now[i].child) now[i].openedInParent = RectInParent(windows[i]->m_hWnd);
        now[i].why = "where the user left it";
    }
    return now;
}

void DemoApplication::Exit() {
    // Table layouts are saved while the window is registered; they reach the
    // map with the window's record when it is saved. The columns are as the
    // list shows them.
    TakeTableFromList();
    for (ULONG i = 0; i < m_columns.size(); ++i) {
        m_mainSettings.SaveColumnInfo(i, m_columns[i].layout, Lkp::g_strDefault);
    }
    // The framework saves its docking layout through the settings store;
    // each of its store objects writes the store file when it is released.
    SaveDockingState(LkpAsWide(ProfilePath().c_str()), CurrentDocking());
    m_handler.SaveDockedWndSettings();

    // Each window is saved as it is destroyed; the frame takes its child
    // panes with it.
    for (auto& doc : m_documents) doc->window.DestroyWindow();
    m_options.DestroyWindow();
    m_mainFrame.DestroyWindow();
    m_hList = nullptr;  // went with the frame
    m_handler.WriteSettingsFile(m_files.settings);
    m_bRunning = false;
}

}  // namespace lkptool
