// The component file against pugixml alone, on a tree shaped like a settings
// file: per window an element with three attributes, a rectangle of five
// values and a table of 20 columns and 5 rows (three values each).
//   ours:     DXchild walk, attributes and every value's text, both directions
//   baseline: pugixml building the same tree and saving it / parsing it and
//             visiting every element, attribute and text
// Both sides write to memory and read the same file from the page cache. The
// heap keeps freed memory between iterations (no trimming, no mmap for large
// blocks), so neither side is timed for glibc returning pages to the system and
// faulting them back, which depends on the order of frees, not on the work.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "bench/platform.h"
#include "platform/di/di_manager.h"
#include "platform/gen/convert.h"

namespace {

// The initializer runs for its side effect, while the program's static objects are set up and so
// before main starts a benchmark. Nothing needs the value itself. Moved into one benchmark, the
// heap setting would hold only from that one onwards.
const bool g_bHeapKept = [] {
    lkp_bench::KeepFreedMemory();
    return true;
}();

// These counts fix each window's share of the work. Its values number 5 for the rectangle, 20 * 3
// for the columns and 5 * 3 for the rows, 80 together; its attributes number 3 + 1 + 20 + 5 = 29.
constexpr int kColumns = 20, kRows = 5;
using Name = std::u16string_view;
// The index in this array also sets the value written, so order matters. BaselineBuild repeats
// these names in the same order as narrow strings; change both together or the two sides no longer
// handle the same tree.
constexpr Name kRectNames[] = {u"LKP_LEFT", u"LKP_TOP", u"LKP_RIGHT", u"LKP_BOTTOM",
                               u"LKP_MAXIMIZED"};
constexpr Name kColumnNames[] = {u"LKP_WIDTH", u"LKP_COLPOSITION", u"LKP_VISIBLE"};
constexpr Name kRowNames[] = {u"LKP_HEIGHT", u"LKP_ROWPOSITION", u"LKP_VISIBLE"};
constexpr Name kLkp = u"LKP", kWindows = u"LKP_WINDOWS", kSetting = u"LKP_SETTING",
               kRect = u"LKP_RECT", kTable = u"LKP_TABLE", kColumn = u"LKP_COLUMN",
               kRow = u"LKP_ROW";

// Writes `windows` settings; reading adds up every value so nothing is skipped.
class ShapeDoc : public KCDiDoc {
  public:
    explicit ShapeDoc(int windows) : m_iWindows(windows) {
        // Root name, namespace and schema location have their counterparts in the attributes
        // BaselineBuild puts on its own LKP element by hand, so an edit here needs the same edit
        // there.
        SetRootNodeName(u"LKP");
        SetNamespace(u"kxmllkp");
        SetSchemaLocation(u"kxmllkp.xsd");
    }
    // Grows only while reading, by each number and each attribute length. BM_Read_Di hands it to
    // DoNotOptimize after the import.
    long long m_llSum = 0;

  protected:
    // Serves both directions: DXchild moves p from the parent to the named child, and that child's
    // m_bReading decides whether its text is parsed into the sum or set from value. The index is 0
    // because each value name occurs once under its parent.
    void Value(KCDiElement* parent, Name name, LONG value) {
        KCDiElement* p = parent;
        if (!DI::DX::DXchild(name, &p, 0, true)) return;
        if (p->m_bReading) {
            LONG v = 0;
            Gen::convert(p->m_strText, &v);
            m_llSum += v;
        } else {
            p->m_strText = Gen::convert2str(value);
        }
    }
    // The value comes by value so that writing can move it into the shared string. When reading,
    // the argument goes unused and the length of the stored attribute joins the sum instead, so
    // callers need not know the direction.
    void Attribute(KCDiElement* e, const KCDiSharedString& name, std::u16string value) {
        if (e->m_bReading) {
            // The scratch string is a member so that one buffer serves all the attributes of a
            // document, not a new string for each.
            e->GetAttribute(name, &m_strScratch);
            m_llSum += static_cast<long long>(m_strScratch.size());
        } else {
            e->AddAttribute({name, KCDiSharedString(std::move(value))});
        }
    }
    // One walk describes the tree for writing and reading alike. Each step copies the parent
    // pointer first, because DXchild changes the pointer it is given and the parent is needed
    // again for the next sibling.
    void Serialize(KCDiElement* element) override {
        KCDiElement* root = element;
        if (!DI::DX::DXchild(kLkp, &root, 0, true)) return;
        KCDiElement* windows = root;
        DI::DX::DXchild(kWindows, &windows, 0, true);
        const bool reading = windows->m_bReading;
        // The number of settings is known only when writing. When reading, the loop has no bound
        // of its own and ends at the break, once DXchild finds no setting with index n; without
        // that break it would not end.
        for (int n = 0; reading || n < m_iWindows; ++n) {
            KCDiElement* setting = windows;
            if (!DI::DX::DXchild(kSetting, &setting, n, true)) break;
            Attribute(setting, m_sWindowId, Gen::convert2str(LONG{n}));
            Attribute(setting, m_sWindowType, u"1");
            Attribute(setting, m_sWindowName, u"Main window");
            KCDiElement* rect = setting;
            DI::DX::DXchild(kRect, &rect, 0, true);
            // The n % 7 varies the numbers a little between windows. Setting 9 gets 2, 102, 202,
            // 302 and 402, and BaselineBuild uses the same formula.
            for (int i = 0; i < 5; ++i) Value(rect, kRectNames[i], 100 * i + n % 7);
            KCDiElement* table = setting;
            DI::DX::DXchild(kTable, &table, 0, true);
            Attribute(table, m_sTableId, u"default");
            // Columns and rows have fixed counts in both directions, unlike the settings. Column 3
            // gets the values 83, 84 and 85; row 2 below gets 22, 23 and 24.
            for (int c = 0; c < kColumns; ++c) {
                KCDiElement* column = table;
                DI::DX::DXchild(kColumn, &column, c, true);
                Attribute(column, m_sColumnId, Gen::convert2str(LONG{c}));
                for (int i = 0; i < 3; ++i) Value(column, kColumnNames[i], 80 + c + i);
            }
            for (int r = 0; r < kRows; ++r) {
                KCDiElement* row = table;
                DI::DX::DXchild(kRow, &row, r, true);
                Attribute(row, m_sRowId, Gen::convert2str(LONG{r}));
                for (int i = 0; i < 3; ++i) Value(row, kRowNames[i], 20 + r + i);
            }
        }
    }

  private:
    int m_iWindows;
    std::u16string m_strScratch;
    // Attribute names are made once per document and passed by reference to Attribute, so the many
    // columns and rows do not each build their name from a literal.
    const KCDiSharedString m_sWindowId{u"windowid"}, m_sWindowType{u"windowtype"},
        m_sWindowName{u"windowname"}, m_sTableId{u"tableid"}, m_sColumnId{u"columnid"},
        m_sRowId{u"rowid"};
};

class ShapeManager : public KCDiManager {
  public:
    explicit ShapeManager(int windows) : m_iWindows(windows) {}
    // Id 1 is the only component, and the export and import calls here ask for just that one. The
    // static_cast in BM_Read_Di relies on this returning a ShapeDoc for it. The window count
    // matters only to a document being written.
    KCDiDoc* CreateComponent(int id) override {
        return id == 1 ? new ShapeDoc(m_iWindows) : nullptr;
    }

  private:
    int m_iWindows;
};

// In pugixml the text is a node of its own below the element, so each value costs two nodes.
// set_value copies the characters, which lets the temporary string end with the statement.
void BaselineValue(pugi::xml_node parent, const char* name, long value) {
    parent.append_child(name)
        .append_child(pugi::node_pcdata)
        .set_value(std::to_string(value).c_str());
}

// The same tree with pugixml alone.
void BaselineBuild(pugi::xml_document& doc, int windows) {
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    // These two outer elements stand for the envelope of the component file, so the baseline also
    // pays for them.
    auto file = doc.append_child("DI_COMPONENTS");
    file.append_attribute("format") = "1";
    auto component = file.append_child("DI_COMPONENT");
    component.append_attribute("id") = 1;
    auto root = component.append_child("LKP");
    // pugixml gives namespaces no special treatment: the xmlns declarations are plain attributes
    // here.
    root.append_attribute("xmlns") = "kxmllkp";
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    root.append_attribute("xsi:schemaLocation") = "kxmllkp kxmllkp.xsd";
    auto list = root.append_child("LKP_WINDOWS");
    const char* rect[] = {"LKP_LEFT", "LKP_TOP", "LKP_RIGHT", "LKP_BOTTOM", "LKP_MAXIMIZED"};
    const char* col[] = {"LKP_WIDTH", "LKP_COLPOSITION", "LKP_VISIBLE"};
    const char* row[] = {"LKP_HEIGHT", "LKP_ROWPOSITION", "LKP_VISIBLE"};
    for (int n = 0; n < windows; ++n) {
        auto s = list.append_child("LKP_SETTING");
        s.append_attribute("windowid") = n;
        s.append_attribute("windowtype") = "1";
        s.append_attribute("windowname") = "Main window";
        auto r = s.append_child("LKP_RECT");
        for (int i = 0; i < 5; ++i) BaselineValue(r, rect[i], 100 * i + n % 7);
        auto t = s.append_child("LKP_TABLE");
        t.append_attribute("tableid") = "default";
        for (int c = 0; c < kColumns; ++c) {
            auto e = t.append_child("LKP_COLUMN");
            e.append_attribute("columnid") = c;
            for (int i = 0; i < 3; ++i) BaselineValue(e, col[i], 80 + c + i);
        }
        for (int k = 0; k < kRows; ++k) {
            auto e = t.append_child("LKP_ROW");
            e.append_attribute("rowid") = k;
            for (int i = 0; i < 3; ++i) BaselineValue(e, row[i], 20 + k + i);
        }
    }
}

// Collects the saved document in memory. pugixml may hand over its output in several pieces, so
// write must append; assigning would keep just the last piece.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

// Goes depth first, adding the lengths of attribute names and values and of text, so that each
// string is read to its end. Recursion is as deep as the tree: nine calls from the document down
// to a value such as LKP_WIDTH.
void Visit(pugi::xml_node node, long long* sum) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        *sum += static_cast<long long>(std::strlen(a.name()) + std::strlen(a.value()));
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) {
            Visit(c, sum);
        } else {
            *sum += static_cast<long long>(std::strlen(c.value()));
        }
    }
}

// Makes the input on first use and returns the same path afterwards, so both read benchmarks parse
// identical bytes and repeated calls by the library do not write it again. The process id keeps
// simultaneous runs apart.
std::filesystem::path FileFor(int windows) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("lkp-di-bench-" + std::to_string(lkp_bench::ProcessId()) + "-" +
                       std::to_string(windows) + ".xml");
    if (!std::filesystem::exists(path)) {
        ShapeManager manager(windows);
        manager.ExportComponents(path, {1}, false, DI::eTransformEncodingUTF8, u"", u"");
    }
    return path;
}

void BM_Write_Di(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The manager and the buffer live inside the loop, so making and freeing them is timed, as
        // it is for the document and writer of the baseline.
        ShapeManager manager(windows);
        std::string bytes;
        manager.ExportComponentsToBuffer(&bytes, {1}, false, DI::eTransformEncodingUTF8, u"", u"");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetComplexityN(windows);
}

void BM_Write_Pugixml(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        pugi::xml_document doc;
        BaselineBuild(doc, windows);
        StringWriter writer;
        doc.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.out.data());
    }
    state.SetComplexityN(windows);
}

void BM_Read_Di(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    // Called before the loop, which keeps writing the file out of the measured time.
    const auto path = FileFor(windows);
    for (auto _ : state) {
        ShapeManager manager(windows);
        if (!manager.ImportComponent(path, 1)) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(static_cast<ShapeDoc*>(manager.GetComponent(1))->m_llSum);
    }
    state.SetComplexityN(windows);
}

void BM_Read_Pugixml(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    const auto path = FileFor(windows);
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str())) state.SkipWithError("load failed");
        long long sum = 0;
        // Parsing alone would leave the strings unread, while our side converts or measures each
        // value; the visit evens that out.
        Visit(doc, &sum);
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(windows);
}

// DXchild over n siblings of one parent, written then read: linear in n.
void BM_DXchild_Siblings(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    struct Siblings : KCDiDoc {
        explicit Siblings(int n) : m_n(n) {}
        int m_n;
        int m_iSeen = 0;
        void Serialize(KCDiElement* element) override {
            // Same pattern as in ShapeDoc: m_n bounds writing, and a missing index ends reading.
            // Each call asks for a later index under the same parent, so a search from the first
            // child every time would show as quadratic growth.
            for (int i = 0; element->m_bReading || i < m_n; ++i) {
                KCDiElement* p = element;
                if (!DI::DX::DXchild(u"ITEM", &p, i, true)) break;
                ++m_iSeen;
            }
        }
    };
    struct Manager : KCDiManager {
        explicit Manager(int n) : m_n(n) {}
        int m_n;
        KCDiDoc* CreateComponent(int id) override { return id == 1 ? new Siblings(m_n) : nullptr; }
    };
    for (auto _ : state) {
        Manager manager(count);
        std::string bytes;
        // One iteration holds both the export and the import of its bytes, so the time reported is
        // their sum.
        manager.ExportComponentsToBuffer(&bytes, {1}, false, DI::eTransformEncodingUTF8, u"", u"");
        manager.ImportComponentFromBuffer(bytes, 1);
        benchmark::DoNotOptimize(static_cast<Siblings*>(manager.GetComponent(1))->m_iSeen);
    }
    state.SetComplexityN(count);
}

BENCHMARK(BM_Write_Di)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Write_Pugixml)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Read_Di)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Read_Pugixml)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
// Runs with 1,000, 10,000 and 100,000 siblings. Giving oN fits a straight line instead of letting
// the library choose the curve, so growth that is not linear shows as a large RMS.
BENCHMARK(BM_DXchild_Siblings)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
