// The simulated PC-98: every platform function, answered from sim::Machine
// (the start-up's own are in platform/sim/startup/, the interrupt hook's in
// interrupt_hook.cpp, running another program in process.cpp).
#include "platform/sim/machine.h"

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/memblocks.h"
#include "platform/memory.h"
#include "platform/pc98.h"
#include "platform/ports.h"
#include "platform/residency.h"
#include "platform/vectors.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace sim {

namespace {

Machine the_machine;

constexpr size_t kMemorySize = 0x110000;

uint32_t linear_address(FarPtr p)
{
    return static_cast<uint32_t>(p.segment) * 16 + p.offset;
}

bool lead_byte(char c)
{
    const std::vector<uint8_t>& table = the_machine.dbcs_table;
    uint8_t b = static_cast<uint8_t>(c);
    if (table.size() < 2 || (table[0] == 0 && table[1] == 0)) {
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    }
    for (size_t i = 0; i + 1 < table.size() && (table[i] != 0 || table[i + 1] != 0); i += 2) {
        if (b >= table[i] && b <= table[i + 1]) {
            return true;
        }
    }
    return false;
}

// The components of a path between separators, as a Japanese DOS reads it:
// the second byte of a double-byte character is never a separator.
std::vector<std::string> components(const std::string& path)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < path.size(); ++i) {
        if (lead_byte(path[i]) && i + 1 < path.size()) {
            parts.back() += path.substr(i, 2);
            ++i;
        } else if (path[i] == '\\' || path[i] == '/') {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(std::toupper(static_cast<unsigned char>(path[i])));
        }
    }
    return parts;
}

std::string parent_of(const std::string& path)
{
    std::vector<std::string> parts = components(path);
    if (parts.size() <= 2) {
        return path.substr(0, 2) + "\\";
    }
    std::string parent = parts[0];
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        parent += "\\" + parts[i];
    }
    return parent;
}

}

Machine& machine()
{
    return the_machine;
}

void reset()
{
    // The memory is cleared in place: a fresh megabyte every time is what
    // made a reset slow (the fuzz target resets for every input).
    std::vector<uint8_t> memory = std::move(the_machine.memory);
    the_machine = Machine();
    memory.assign(kMemorySize, 0);
    the_machine.memory = std::move(memory);
    the_machine.packed_vram.assign(16 * size_t { pc98::kPackedBankBytes }, 0);
    // The PC-98 BIOS points DBh and DDh at one handler, DCh at another.
    set_vector(0xDB, 0xFD80, 0x1234);
    set_vector(0xDC, 0xFD80, 0x5678);
    set_vector(0xDD, 0xFD80, 0x1234);
    the_machine.directories = { "A:\\", "C:\\" };
    the_machine.current_directory = { { 'A', "" }, { 'C', "" } };
    // The CRT BIOS's work area after INT 18h AH=42h CH=C0h and AH=40h: 400
    // graphics lines (0000:0597; bit 7: the BIOS keeps this byte), graphics
    // shown (0000:054C bit 7).
    poke8(pc98::kWorkAreaSegment, pc98::kGraphicsAreaOffset, 0x82);
    poke8(pc98::kWorkAreaSegment, pc98::kGraphicsShownOffset, pc98::kGraphicsShownBit);
    // The word before the list of lists: the first memory control block.
    poke16(0x0070, 0x0024, 0x0100);
    poke8(0x0100, 0, 'Z');
}

uint8_t* linear(FarPtr p)
{
    return &the_machine.memory.at(linear_address(p));
}

void poke8(uint16_t segment, uint16_t offset, uint8_t value)
{
    *linear(FarPtr::at(segment, offset)) = value;
}

void poke16(uint16_t segment, uint16_t offset, uint16_t value)
{
    poke8(segment, offset, static_cast<uint8_t>(value));
    poke8(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t peek8(uint16_t segment, uint16_t offset)
{
    return *linear(FarPtr::at(segment, offset));
}

uint16_t peek16(uint16_t segment, uint16_t offset)
{
    return static_cast<uint16_t>(
        peek8(segment, offset) | (peek8(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void set_vector(uint8_t number, uint16_t segment, uint16_t offset)
{
    poke16(0, static_cast<uint16_t>(number * 4), offset);
    poke16(0, static_cast<uint16_t>(number * 4 + 2), segment);
}

std::string resolve(const std::string& given)
{
    std::string path = given;
    char drive = static_cast<char>('A' + the_machine.current_drive);
    if (path.size() >= 2 && path[1] == ':' && !lead_byte(path[0])) {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        path = path.substr(2);
    }
    std::vector<std::string> parts;
    if (path.empty() || (path[0] != '\\' && path[0] != '/')) {
        for (const std::string& part : components(the_machine.current_directory[drive])) {
            if (!part.empty()) {
                parts.push_back(part);
            }
        }
    }
    for (const std::string& part : components(path)) {
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    std::string result = std::string(1, drive) + ":";
    if (parts.empty()) {
        return result + "\\";
    }
    for (const std::string& part : parts) {
        result += "\\" + part;
    }
    return result;
}

void add_file(const std::string& path, std::vector<uint8_t> data, uint16_t attributes)
{
    File f;
    f.data = std::move(data);
    f.attributes = attributes;
    the_machine.files[resolve(path)] = std::move(f);
}

void add_directory(const std::string& path)
{
    the_machine.directories.insert(resolve(path));
}

bool has_file(const std::string& path)
{
    return the_machine.files.count(resolve(path)) != 0;
}

const File& file(const std::string& path)
{
    auto it = the_machine.files.find(resolve(path));
    if (it == the_machine.files.end()) {
        throw std::runtime_error("no file " + path);
    }
    return it->second;
}

void hold_keys(std::initializer_list<uint8_t> codes)
{
    std::fill(std::begin(the_machine.key_groups), std::end(the_machine.key_groups), 0);
    for (uint8_t code : codes) {
        the_machine.key_groups[code >> 3]
            = static_cast<uint8_t>(the_machine.key_groups[code >> 3] | (1u << (code & 7)));
    }
}

}

using sim::the_machine;

namespace {

constexpr uint32_t kFourthPlaneStart = uint32_t { pc98::kFourthPlaneSegment } * 16;
constexpr uint32_t kFourthPlaneEnd = kFourthPlaneStart + 0x8000;

bool in_fourth_plane(FarPtr p)
{
    uint32_t address = sim::linear_address(p);
    return address >= kFourthPlaneStart && address < kFourthPlaneEnd;
}

bool unconnected(FarPtr p)
{
    return !the_machine.fourth_plane_connected && in_fourth_plane(p);
}

constexpr uint32_t kPackedWindowsStart = uint32_t { pc98::kPackedWindowSegment } * 16;
constexpr uint32_t kPackedWindowsEnd = kPackedWindowsStart + 2 * uint32_t { pc98::kPackedBankBytes };

// The byte of packed_vram that p reaches in 256-colour mode, or null where p
// is not in a window (or the mode is off).
uint8_t* packed_byte(FarPtr p)
{
    uint32_t address = sim::linear_address(p);
    if (!the_machine.packed_pixels || address < kPackedWindowsStart || address >= kPackedWindowsEnd) {
        return nullptr;
    }
    uint32_t window = (address - kPackedWindowsStart) / pc98::kPackedBankBytes;
    uint16_t bank_register = window == 0 ? pc98::kFirstWindowBankOffset : pc98::kSecondWindowBankOffset;
    uint32_t bank = *sim::linear(FarPtr::at(pc98::kPackedRegisterSegment, bank_register)) & 0x0Fu;
    return &the_machine.packed_vram.at(
        bank * pc98::kPackedBankBytes + (address & (pc98::kPackedBankBytes - 1)));
}

bool reaches_packed_window(FarPtr p, uint16_t count)
{
    if (!the_machine.packed_pixels) {
        return false;
    }
    for (uint16_t n = 0; n < count; ++n) {
        if (packed_byte(far_add(p, n)) != nullptr) {
            return true;
        }
    }
    return false;
}

}

// ---- memory.h
uint8_t far_read8(FarPtr p)
{
    if (uint8_t* packed = packed_byte(p)) {
        return *packed;
    }
    if (unconnected(p)) {
        return 0xFF;
    }
    return *sim::linear(p);
}

uint16_t far_read16(FarPtr p)
{
    return static_cast<uint16_t>(far_read8(p) | (far_read8(far_add(p, 1)) << 8));
}

void far_write8(FarPtr p, uint8_t value)
{
    if (in_fourth_plane(p)) {
        the_machine.fourth_plane_writes.emplace_back(sim::linear_address(p), value);
    }
    if (unconnected(p)) {
        return;
    }
    if (uint8_t* packed = packed_byte(p)) {
        *packed = value;
        return;
    }
    *sim::linear(p) = value;
}

void far_write16(FarPtr p, uint16_t value)
{
    far_write8(p, static_cast<uint8_t>(value));
    far_write8(far_add(p, 1), static_cast<uint8_t>(value >> 8));
}

void far_to_near(void* destination, FarPtr source, uint16_t count)
{
    if (reaches_packed_window(source, count)) {
        uint8_t* out = static_cast<uint8_t*>(destination);
        for (uint16_t n = 0; n < count; ++n) {
            out[n] = far_read8(far_add(source, n));
        }
        return;
    }
    if (unconnected(source)) {
        std::memset(destination, 0xFF, count);
        return;
    }
    std::memcpy(destination, sim::linear(source), count);
}

namespace {

// A block store into the fourth plane is recorded by its first byte.
void note_block_store(FarPtr destination, uint8_t first)
{
    if (in_fourth_plane(destination)) {
        the_machine.fourth_plane_writes.emplace_back(sim::linear_address(destination), first);
    }
}

}

void near_to_far(FarPtr destination, const void* source, uint16_t count)
{
    if (count != 0) {
        note_block_store(destination, *static_cast<const uint8_t*>(source));
    }
    std::memcpy(sim::linear(destination), source, count);
}

void far_copy(FarPtr destination, FarPtr source, uint16_t count)
{
    if (count != 0) {
        note_block_store(destination, *sim::linear(source));
    }
    std::memmove(sim::linear(destination), sim::linear(source), count);
}

void near_copy(void* destination, const void* source, uint16_t count)
{
    std::memcpy(destination, source, count);
}

void near_fill(void* destination, uint8_t value, uint16_t count)
{
    std::memset(destination, value, count);
}

bool far_all_equal(FarPtr p, uint8_t value, uint16_t count)
{
    for (uint16_t n = 0; n < count; ++n) {
        if (far_read8(far_add(p, n)) != value) {
            return false;
        }
    }
    return true;
}

void far_fill(FarPtr destination, uint8_t value, uint16_t count)
{
    if (count != 0) {
        note_block_store(destination, value);
    }
    std::memset(sim::linear(destination), value, count);
}

// ---- ports.h
namespace {

const uint16_t kPlaneSegments[4] = { pc98::kBluePlaneSegment, pc98::kRedPlaneSegment,
    pc98::kGreenPlaneSegment, pc98::kFourthPlaneSegment };
const size_t kPlaneBytes = 0x8000;

// The processor reaches page (bit 0 of value) from now on: its planes trade
// places with the other page's.
void switch_access_page(uint8_t value)
{
    uint8_t page = static_cast<uint8_t>(value & 1);
    if (page == the_machine.access_page) {
        return;
    }
    std::vector<uint8_t>& other = the_machine.other_graphics_page;
    other.resize(4 * kPlaneBytes, 0);
    for (size_t k = 0; k < 4; ++k) {
        uint8_t* plane = sim::linear(FarPtr::at(kPlaneSegments[k], 0));
        std::swap_ranges(
            plane, plane + kPlaneBytes, other.begin() + static_cast<std::ptrdiff_t>(k * kPlaneBytes));
    }
    the_machine.access_page = page;
}

}

uint8_t port_in8(uint16_t port)
{
    if (port == pc98::kShownPagePort && the_machine.shown_page_reads_back) {
        return the_machine.shown_page;
    }
    if (port == pc98::kAccessPagePort && the_machine.access_page_reads_back) {
        return the_machine.access_page;
    }
    if (the_machine.port_reader) {
        return the_machine.port_reader(port);
    }
    auto it = the_machine.port_values.find(port);
    return it == the_machine.port_values.end() ? 0xFF : it->second;
}

uint16_t port_in16(uint16_t port)
{
    // The low byte from the port, the high byte from the next one.
    return static_cast<uint16_t>(port_in8(port) | port_in8(static_cast<uint16_t>(port + 1)) << 8);
}

void port_out8(uint16_t port, uint8_t value)
{
    the_machine.port_writes.emplace_back(port, value);
    if (port == pc98::kShownPagePort) {
        the_machine.shown_page = static_cast<uint8_t>(value & 1);
    }
    if (port == pc98::kAccessPagePort) {
        switch_access_page(value);
    }
    if (the_machine.port_writer) {
        the_machine.port_writer(port, value);
    }
}

// ---- bios.h
uint8_t bios_key_sense(uint8_t group)
{
    the_machine.key_sense_calls.push_back(group);
    if (the_machine.key_sense_hook) {
        return the_machine.key_sense_hook(group);
    }
    return group < 16 ? the_machine.key_groups[group] : 0;
}

void bios_read_font(uint16_t dx_code, uint8_t* buffer)
{
    the_machine.font_reads.push_back(dx_code);
    if (the_machine.font_reader) {
        the_machine.font_reader(dx_code, buffer);
        return;
    }
    // A recognisable pattern: every line holds the code's low byte, then its
    // line number.
    bool single = (dx_code & 0xFF00) == 0x8000;
    buffer[0] = single ? 1 : 2;
    buffer[1] = 2;
    uint16_t length = static_cast<uint16_t>(buffer[0] * buffer[1] * 8);
    for (uint16_t i = 0; i < length; ++i) {
        buffer[2 + i] = static_cast<uint8_t>((i & 1) == 0 ? dx_code : i);
    }
}

void bios_read_font_table(uint8_t* buffer, uint8_t* table)
{
    for (uint16_t c = 0; c < 256; ++c, table += kFontTableEntrySize) {
        bios_read_font(static_cast<uint16_t>(0x8000 + c), buffer);
        uint16_t units = static_cast<uint16_t>(buffer[0] * buffer[1]);
        uint16_t copied = units >= 2 ? kFontTablePatternSize : static_cast<uint16_t>(units * 8u);
        std::memset(table - 2, 0, 2 + kFontTablePatternSize);
        std::memcpy(table, buffer + 2, copied);
    }
    std::memset(table - 2, 0, 2);
}

void bios_crt_call(uint8_t function, uint8_t al, uint8_t ch)
{
    the_machine.crt_calls.push_back({ function, al, ch });
    if (function == crt_function::kTextMode) {
        uint8_t flags = sim::peek8(pc98::kWorkAreaSegment, pc98::kTextLinesFlagOffset);
        sim::poke8(pc98::kWorkAreaSegment, pc98::kTextLinesFlagOffset,
            static_cast<uint8_t>((al & 1) != 0 ? flags | 1 : flags & ~1));
    }
}

void bios_crt_display_mode(uint8_t al, uint8_t bh)
{
    the_machine.crt_calls.push_back({ 0x30, al, bh });
    // As the BIOS records it; 480 lines need 31 kHz (AL bits 3-2 = 11).
    uint8_t lines = static_cast<uint8_t>((bh >> 4) & 3);
    if (lines == 3 && (al & 0x0C) != 0x0C) {
        return;
    }
    uint8_t area = sim::peek8(pc98::kWorkAreaSegment, pc98::kGraphicsAreaOffset);
    sim::poke8(pc98::kWorkAreaSegment, pc98::kGraphicsAreaOffset, static_cast<uint8_t>((area & ~3) | lines));
    uint8_t flags = sim::peek8(pc98::kWorkAreaSegment, pc98::kTextLinesFlagOffset);
    flags = static_cast<uint8_t>(flags & ~0x11);
    if ((bh & 2) != 0) {
        flags = static_cast<uint8_t>(flags | 0x10);
    } else if ((bh & 1) == 0) {
        flags = static_cast<uint8_t>(flags | 0x01);
    }
    sim::poke8(pc98::kWorkAreaSegment, pc98::kTextLinesFlagOffset, flags);
}

// ---- console.h
void console_put_byte(uint8_t byte)
{
    the_machine.console.push_back(static_cast<char>(byte));
    if (the_machine.console_on_text_screen) {
        uint16_t k = static_cast<uint16_t>(the_machine.console_cell * 2);
        the_machine.memory[0xA0000 + k] = byte;
        the_machine.memory[0xA2000 + k] = 0xE1;
        the_machine.console_cell = static_cast<uint16_t>((the_machine.console_cell + 1) % 2000);
    }
}

void stdout_write(const char* bytes, uint16_t count)
{
    the_machine.standard_output.append(bytes, count);
}

bool keyboard_char_waiting()
{
    ++the_machine.input_status_calls;
    if (the_machine.input_status_hook) {
        the_machine.input_status_hook();
    }
    return !the_machine.keyboard_input.empty();
}

uint8_t keyboard_read_char()
{
    if (the_machine.keyboard_input.empty()) {
        throw std::runtime_error("keyboard read with no character waiting: DOS would wait forever");
    }
    uint8_t c = the_machine.keyboard_input.front();
    the_machine.keyboard_input.pop_front();
    return c;
}

// ---- files.h
uint16_t dos_create_file(const char* path, uint16_t attributes, uint16_t* handle)
{
    std::string full = sim::resolve(path);
    the_machine.created.push_back(full);
    sim::Machine::DosCallState state
        = { the_machine.current_psp, dos_get_vector(0x23), dos_get_vector(0x24) };
    the_machine.state_at_create.push_back(state);
    if (the_machine.create_error != 0) {
        uint16_t error = the_machine.create_error;
        the_machine.create_error = 0;
        the_machine.extended_error.words[0] = error;
        return error;
    }
    if (the_machine.directories.count(sim::parent_of(full)) == 0) {
        return dos_error::kPathNotFound;
    }
    if (the_machine.directories.count(full) != 0) {
        return dos_error::kAccessDenied;
    }
    auto existing = the_machine.files.find(full);
    if (existing != the_machine.files.end() && (existing->second.attributes & kAttributeReadOnly) != 0
        && !the_machine.create_truncates_read_only) {
        return dos_error::kAccessDenied;
    }
    if (existing != the_machine.files.end() && the_machine.disk_free_bytes >= 0) {
        the_machine.disk_free_bytes += static_cast<int64_t>(existing->second.data.size());
    }
    sim::File f;
    f.attributes = attributes;
    the_machine.files[full] = f;
    uint16_t h = 5;
    while (the_machine.open_files.count(h) != 0) {
        ++h;
    }
    the_machine.open_files[h] = full;
    the_machine.file_positions[h] = 0;
    *handle = h;
    return 0;
}

namespace {

uint16_t write_bytes(uint16_t handle, const uint8_t* data, uint16_t count, uint16_t* written)
{
    *written = 0;
    ++the_machine.write_calls;
    auto open = the_machine.open_files.find(handle);
    if (open == the_machine.open_files.end()) {
        return dos_error::kInvalidHandle;
    }
    if (the_machine.fail_write_at == the_machine.write_calls) {
        the_machine.extended_error.words[0] = the_machine.write_error;
        return the_machine.write_error;
    }
    // Bytes written over the file's own take no room; those past its end do.
    std::vector<uint8_t>& file = the_machine.files[open->second].data;
    uint32_t& position = the_machine.file_positions[handle];
    the_machine.file_writes.push_back({ position, count });
    if (the_machine.disk_free_bytes >= 0) {
        int64_t growth = static_cast<int64_t>(position) + count - static_cast<int64_t>(file.size());
        if (growth > the_machine.disk_free_bytes) {
            int64_t fits = count - (growth - the_machine.disk_free_bytes);
            count = static_cast<uint16_t>(fits > 0 ? fits : 0);
        }
        growth = static_cast<int64_t>(position) + count - static_cast<int64_t>(file.size());
        the_machine.disk_free_bytes -= growth > 0 ? growth : 0;
    }
    if (file.size() < position + count) {
        file.resize(position + count, 0);
    }
    std::copy(data, data + count, file.begin() + position);
    position += count;
    *written = count;
    return 0;
}

}

uint16_t dos_write_near(uint16_t handle, const void* data, uint16_t count, uint16_t* written)
{
    return write_bytes(handle, static_cast<const uint8_t*>(data), count, written);
}

uint16_t dos_write_far(uint16_t handle, FarPtr data, uint16_t count, uint16_t* written)
{
    return write_bytes(handle, sim::linear(data), count, written);
}

uint16_t dos_seek_from_start(uint16_t handle, uint32_t offset)
{
    ++the_machine.seek_calls;
    if (the_machine.open_files.count(handle) == 0) {
        return dos_error::kInvalidHandle;
    }
    if (the_machine.seek_error != 0) {
        return the_machine.seek_error;
    }
    // As DOS: a position past the end is allowed; a write there fills the gap.
    the_machine.file_positions[handle] = offset;
    return 0;
}

uint16_t dos_close_file(uint16_t handle)
{
    the_machine.closed_handles.push_back(handle);
    the_machine.file_positions.erase(handle);
    return the_machine.open_files.erase(handle) != 0 ? 0 : dos_error::kInvalidHandle;
}

uint16_t dos_delete_file(const char* path)
{
    std::string full = sim::resolve(path);
    the_machine.deleted.push_back(full);
    if (the_machine.delete_error != 0) {
        the_machine.extended_error.words[0] = the_machine.delete_error;
        return the_machine.delete_error;
    }
    for (const auto& open : the_machine.open_files) {
        if (open.second == full) {
            return dos_error::kAccessDenied; // DOS would spoil its directory entry
        }
    }
    if (the_machine.files.erase(full) == 0) {
        the_machine.extended_error.words[0] = dos_error::kFileNotFound;
        return dos_error::kFileNotFound;
    }
    return 0;
}

uint16_t dos_get_attributes(const char* path, uint16_t* attributes)
{
    std::string full = sim::resolve(path);
    the_machine.attribute_queries.push_back(full);
    if (the_machine.attribute_error != 0) {
        return the_machine.attribute_error;
    }
    auto it = the_machine.files.find(full);
    if (it != the_machine.files.end()) {
        *attributes = it->second.attributes;
        return 0;
    }
    if (the_machine.directories.count(full) != 0) {
        *attributes = kAttributeDirectory;
        return 0;
    }
    return the_machine.directories.count(sim::parent_of(full)) != 0 ? dos_error::kFileNotFound
                                                                    : dos_error::kPathNotFound;
}

// ---- dos_state.h
uint16_t dos_current_psp()
{
    return the_machine.current_psp;
}

void dos_set_current_psp(uint16_t psp)
{
    the_machine.current_psp = psp;
}

void dos_get_extended_error(DosExtendedError* error)
{
    *error = the_machine.extended_error;
}

void dos_set_extended_error(const DosExtendedError* error)
{
    the_machine.extended_error = *error;
    ++the_machine.extended_error_sets;
}

// ---- memblocks.h
uint16_t dos_allocate(uint16_t paragraphs, uint16_t* segment)
{
    ++the_machine.allocation_calls;
    if (the_machine.refuse_allocation_at == the_machine.allocation_calls
        || paragraphs > the_machine.free_paragraphs) {
        return dos_error::kNotEnoughMemory;
    }
    uint16_t s = the_machine.first_free_segment;
    for (const auto& block : the_machine.blocks) {
        s = std::max<uint16_t>(s, static_cast<uint16_t>(block.first + block.second + 1));
    }
    the_machine.blocks[s] = paragraphs;
    the_machine.free_paragraphs -= paragraphs;
    *segment = s;
    return 0;
}

FarPtr dos_list_of_lists()
{
    ++the_machine.list_of_lists_calls;
    return the_machine.list_of_lists;
}

// ---- residency.h
uint16_t program_block_paragraphs()
{
    return the_machine.program_kept_paragraphs != 0 ? the_machine.program_kept_paragraphs : 0x0100;
}

void dos_keep_resident(uint16_t paragraphs, uint8_t status)
{
    the_machine.keep_resident_calls.emplace_back(paragraphs, status);
}

// ---- vectors.h
FarPtr dos_get_vector(uint8_t number)
{
    return FarPtr::at(sim::peek16(0, static_cast<uint16_t>(number * 4 + 2)),
        sim::peek16(0, static_cast<uint16_t>(number * 4)));
}

void dos_set_vector(uint8_t number, FarPtr handler)
{
    sim::set_vector(number, handler.segment, handler.offset);
}
