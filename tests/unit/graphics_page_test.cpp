// Which graphics page a capture reads: the shown one when ports A4h and A6h
// read back, the access page otherwise, and the access page put back as the
// program had it, whether the save worked or not.
#include "pictake/capture.h"
#include "pictake/entry/session.h"
#include "pictake/graphics_page.h"
#include "pictake/settings.h"
#include "platform/pc98.h"
#include "platform/ports.h"
#include "sim_fixture.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using PortWrites = std::vector<std::pair<uint16_t, uint8_t>>;

const size_t kPlaneBytes = 0x8000;
const uint16_t kPlaneSegments[4] = { pc98::kBluePlaneSegment, pc98::kRedPlaneSegment,
    pc98::kGreenPlaneSegment, pc98::kFourthPlaneSegment };
const char kFile[] = "C:\\IMAGE_00.bmp";

// A port as a test sets it up: reading back the page, or answering value.
struct Port {
    bool reads_back;
    uint8_t value; // the page when it reads back, else what a read answers
};

class GraphicsPage : public SimulatedPc98 {
protected:
    CaptureContext run {};

    void SetUp() override
    {
        SimulatedPc98::SetUp();
        fresh();
    }

    void fresh()
    {
        sim::reset();
        run = CaptureContext();
        std::strcpy(run.settings.base_name, "C:\\IMAGE_");
        run.settings.text_layer = false;
        run.settings.graphics_layer = true;
        run.settings.read_plane = -1;
    }

    // The planes of page p (blue, red, green, fourth; 8000h bytes each).
    // Page 0 is an eight-colour screen (its fourth plane reads FFh), page 1
    // a sixteen-colour one: a capture that tests the fourth plane on the
    // wrong page reads the right page with the wrong tables.
    static std::vector<uint8_t> page_planes(int p)
    {
        std::vector<uint8_t> planes(4 * kPlaneBytes);
        for (size_t i = 0; i < kPlaneBytes; ++i) {
            if (p == 0) {
                planes[i] = static_cast<uint8_t>(i % 80 < 40 ? 0xF0 : 0x00);
                planes[kPlaneBytes + i] = static_cast<uint8_t>(i / 80 % 2 == 0 ? 0xCC : 0x00);
                planes[2 * kPlaneBytes + i] = 0x00;
                planes[3 * kPlaneBytes + i] = 0xFF;
            } else {
                planes[i] = 0x00;
                planes[kPlaneBytes + i] = static_cast<uint8_t>(i / 80 < 200 ? 0x0F : 0x00);
                planes[2 * kPlaneBytes + i] = static_cast<uint8_t>(i * 7);
                planes[3 * kPlaneBytes + i] = static_cast<uint8_t>(i % 3 == 0 ? 0x55 : 0x00);
            }
        }
        return planes;
    }

    static void put_planes(const std::vector<uint8_t>& planes)
    {
        for (size_t k = 0; k < 4; ++k) {
            std::memcpy(
                sim::linear(FarPtr::at(kPlaneSegments[k], 0)), planes.data() + k * kPlaneBytes, kPlaneBytes);
        }
    }

    // Pages 0 and 1 in place, page access in memory, and the two ports.
    void set_pages(uint8_t shown, uint8_t access, Port shown_port, Port access_port)
    {
        machine().shown_page = shown;
        machine().access_page = access;
        put_planes(page_planes(access));
        machine().other_graphics_page = page_planes(1 - access);
        machine().shown_page_reads_back = shown_port.reads_back;
        machine().access_page_reads_back = access_port.reads_back;
        if (!shown_port.reads_back) {
            machine().port_values[pc98::kShownPagePort] = shown_port.value;
        }
        if (!access_port.reads_back) {
            machine().port_values[pc98::kAccessPagePort] = access_port.value;
        }
    }

    // The file of a capture of page p as the only page there is: no port
    // reads back, so the capture reads memory as it is.
    std::vector<uint8_t> picture_of_page(int p)
    {
        fresh();
        put_planes(page_planes(p));
        EXPECT_TRUE(run_capture(run));
        EXPECT_TRUE(machine().port_writes.empty());
        std::vector<uint8_t> data = sim::file(kFile).data;
        fresh();
        return data;
    }

    // Memory holds page access again, byte for byte.
    void expect_access_page_in_memory(uint8_t access, const std::string& context)
    {
        EXPECT_EQ(machine().access_page, access) << context;
        std::vector<uint8_t> planes = page_planes(access);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(std::memcmp(sim::linear(FarPtr::at(kPlaneSegments[k], 0)),
                          planes.data() + k * kPlaneBytes, kPlaneBytes),
                0)
                << context << ": plane " << k;
        }
    }
};

TEST_F(GraphicsPage, ThePictureIsOfTheShownPageWhenBothPortsReadBack)
{
    const std::vector<uint8_t> pictures[2] = { picture_of_page(0), picture_of_page(1) };
    ASSERT_NE(pictures[0], pictures[1]);
    const Port back = { true, 0 };
    struct Case {
        const char* name;
        uint8_t shown, access;
        Port shown_port, access_port;
        int picture; // the page the file shows
        PortWrites writes;
    } const cases[] = {
        { "1 shown, 0 accessed", 1, 0, back, back, 1, { { 0xA6, 1 }, { 0xA6, 0 } } },
        { "0 shown, 1 accessed", 0, 1, back, back, 0, { { 0xA6, 0 }, { 0xA6, 1 } } },
        // The processor already reaches the page on the screen: no write.
        { "both 0", 0, 0, back, back, 0, {} },
        { "both 1", 1, 1, back, back, 1, {} },
        // A port that answers no page: the access page as it is, no write.
        { "A4h reads FFh", 1, 0, { false, 0xFF }, back, 0, {} },
        { "A6h reads FFh", 1, 0, back, { false, 0xFF }, 0, {} },
        { "A4h reads FFh, A6h 1", 0, 1, { false, 0xFF }, back, 1, {} },
        { "neither reads back", 1, 0, { false, 0xFF }, { false, 0xFF }, 0, {} },
        // Bit 0 alone would name a page in these.
        { "A4h reads FEh", 1, 0, { false, 0xFE }, back, 0, {} },
        { "A4h reads 03h", 1, 0, { false, 0x03 }, back, 0, {} },
        { "A6h reads 81h", 0, 1, back, { false, 0x81 }, 1, {} },
        { "A4h reads 02h", 0, 1, { false, 0x02 }, back, 1, {} },
    };
    for (const Case& c : cases) {
        fresh();
        set_pages(c.shown, c.access, c.shown_port, c.access_port);
        ASSERT_TRUE(run_capture(run)) << c.name;
        EXPECT_EQ(machine().port_writes, c.writes) << c.name;
        EXPECT_TRUE(sim::file(kFile).data == pictures[c.picture]) << c.name << ": not page " << c.picture;
        EXPECT_EQ(machine().shown_page, c.shown) << c.name;
        expect_access_page_in_memory(c.access, c.name);
    }
}

TEST_F(GraphicsPage, AFailedSavePutsTheAccessPageBack)
{
    struct Case {
        const char* name;
        bool rle;
        int fail_write_at; // 0: none
        uint16_t seek_error;
        int64_t disk_free_bytes; // -1: no limit
        uint8_t shown, access;
    } const cases[] = {
        { "the header refused", false, 1, 0, -1, 1, 0 },
        { "a band refused", false, 7, 0, -1, 0, 1 },
        { "the last band refused", false, 26, 0, -1, 1, 0 },
        { "the disk full", false, 0, 0, 100000, 0, 1 },
        { "-rle: lines refused", true, 2, 0, -1, 1, 0 },
        { "-rle: the seek back refused", true, 0, 6, -1, 0, 1 },
    };
    const Port back = { true, 0 };
    for (const Case& c : cases) {
        fresh();
        run.settings.rle = c.rle;
        set_pages(c.shown, c.access, back, back);
        machine().fail_write_at = c.fail_write_at;
        machine().seek_error = c.seek_error;
        machine().disk_free_bytes = c.disk_free_bytes;
        EXPECT_FALSE(run_capture(run)) << c.name;
        EXPECT_FALSE(sim::has_file(kFile)) << c.name << ": the broken file is deleted";
        EXPECT_EQ(machine().port_writes, (PortWrites { { 0xA6, c.shown }, { 0xA6, c.access } })) << c.name;
        expect_access_page_in_memory(c.access, c.name);
    }
}

TEST_F(GraphicsPage, NoFileCreatedNoPortWritten)
{
    set_pages(1, 0, { true, 0 }, { true, 0 });
    machine().create_error = 5;
    EXPECT_FALSE(run_capture(run));
    EXPECT_EQ(machine().port_writes, PortWrites {});
    expect_access_page_in_memory(0, "create refused");
}

// The page switch on its own: what it answers and writes.
TEST_F(GraphicsPage, ReachAndRestore)
{
    struct Case {
        uint8_t shown, access;
        bool reads_back;
        uint8_t answer;
        PortWrites reach_writes;
    } const cases[] = {
        { 1, 0, true, 0, { { 0xA6, 1 } } },
        { 0, 1, true, 1, { { 0xA6, 0 } } },
        { 1, 1, true, kAccessPageKept, {} },
        { 0, 0, true, kAccessPageKept, {} },
        { 1, 0, false, kAccessPageKept, {} },
    };
    for (const Case& c : cases) {
        fresh();
        const Port port = { c.reads_back, 0xFF };
        set_pages(c.shown, c.access, port, port);
        std::string context = std::to_string(c.shown) + " shown, " + std::to_string(c.access) + " accessed"
            + (c.reads_back ? "" : ", no read back");
        EXPECT_EQ(reach_shown_page(), c.answer) << context;
        EXPECT_EQ(machine().port_writes, c.reach_writes) << context;
        EXPECT_EQ(machine().access_page, c.answer == kAccessPageKept ? c.access : c.shown) << context;
        restore_access_page(c.answer);
        EXPECT_EQ(machine().access_page, c.access) << context;
        EXPECT_EQ(machine().port_writes.size(), c.reach_writes.size() * 2) << context;
    }
}

// The simulated machine's pages, which the cases above stand on: a write to
// A6h trades the planes when bit 0 names the other page, and the ports
// answer their pages only when they read back.
TEST_F(GraphicsPage, TheSimulatedPagesFollowPortWrites)
{
    struct Case {
        uint8_t value; // written to A6h, page 0 accessed before
        uint8_t access; // the page accessed after
    } const cases[] = { { 0x00, 0 }, { 0x01, 1 }, { 0x02, 0 }, { 0x03, 1 }, { 0xFF, 1 }, { 0xFE, 0 } };
    for (const Case& c : cases) {
        fresh();
        set_pages(0, 0, { true, 0 }, { true, 0 });
        port_out8(pc98::kAccessPagePort, c.value);
        std::string context = "A6h <- " + std::to_string(c.value);
        EXPECT_EQ(port_in8(pc98::kAccessPagePort), c.access) << context;
        expect_access_page_in_memory(c.access, context);
        EXPECT_TRUE(machine().other_graphics_page == page_planes(1 - c.access)) << context;
    }

    fresh();
    port_out8(pc98::kShownPagePort, 0x81);
    EXPECT_EQ(machine().shown_page, 1);
    EXPECT_EQ(port_in8(pc98::kShownPagePort), 0xFF) << "not reading back";
    EXPECT_EQ(port_in8(pc98::kAccessPagePort), 0xFF) << "not reading back";
    machine().shown_page_reads_back = true;
    EXPECT_EQ(port_in8(pc98::kShownPagePort), 1);
    EXPECT_EQ(machine().access_page, 0) << "A4h does not move the access page";
}

}
