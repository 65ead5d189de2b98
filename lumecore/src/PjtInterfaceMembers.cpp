// The named members of CPjtInterface: the families, the table's rows and
// the members that map their argument first.
#include "lumecore/PjtInterface.h"

namespace {

// Command type codes sent as the type argument of Set, Get, Exe, Inc and Dec.
constexpr int kPower = 0x6000, kAutoPowerOn = 0x3120, kAspect = 0x2008, kGamma = 0x30A1, kBlankColor = 0x3000;
constexpr int kPinPInput = 0x2302, kStartup = 0x3004, kMyMemoryLow = 0x2014, kMyMemoryHigh = 0x2015;
constexpr int kRgbIn1 = 0x2010, kRgbIn2 = 0x2011, kVideoNR = 0x2206, kVideoFormat = 0x2200;
constexpr int kCVideoFormat = 0x2211, kSVideoFormat = 0x2212, kPictureMode = 0x30BA;
constexpr int kAutoAdjust = 0x200A, kAutoKeyStone = 0x200D, kSRSWOW = 0x2090;
constexpr int kColorTempGain = 0x30B1, kColorTempOffset = 0x30B5, kUserGammaPoint = 0x308F, kUserGammaReset = 0x704F;
// The auto power off step stops at 99 going up and at 0 going down. Its failures show error 37.
constexpr int kAutoPowerOff = 0x3110, kAutoPowerOffBound = 99, kAutoPowerOffError = 37;

}  // namespace

// Families.

bool CPjtInterface::CheckedSet(int type, int setting, unsigned errorId) {
    // Sends through this object's own connection, so CopyData must have filled it. Only when both
    // attempts fail is the error shown, in ShowError's default category.
    if (Set(type, setting, this)) return true;
    ShowError(errorId);
    return false;
}

// Always asks with setting 0.
bool CPjtInterface::Getter(int type, std::uint16_t* value) {
    return Get(type, 0, this, value) == 1;
}

int CPjtInterface::ConfirmedReset(int type, unsigned confirmId, unsigned errorId) {
    // Cancelling sends nothing and returns -1, the same as a failed execute. Success returns 0.
    if (!Confirm(confirmId)) return -1;
    return CheckedExecute(type, 0, errorId) ? 0 : -1;
}

bool CPjtInterface::CheckedExecute(int type, int setting, unsigned errorId) {
    if (Exe(type, setting, this)) return true;
    ShowError(errorId);
    return false;
}

bool CPjtInterface::StepAndRead(bool up, int type, std::uint16_t* value, unsigned errorId) {
    // Get runs only after a successful step and stores the value read back in *value. A failure of
    // either part shows one error.
    const bool ok = (up ? Inc(type, 0, this) : Dec(type, 0, this)) && Get(type, 0, this, value);
    if (!ok) ShowError(errorId);
    return ok;
}

bool CPjtInterface::BoundedStep(bool up, int type, int upperBound, std::uint16_t* value, unsigned errorId) {
    // Checks the caller's current value, not the device's. With bound 99 and *value at 99, an
    // increase returns false, sending nothing and showing no error.
    if (value == nullptr || (up ? *value >= upperBound : *value == 0)) return false;
    return StepAndRead(up, type, value, errorId);
}

int CPjtInterface::ColourStep(bool up, int base, int colour, int value, unsigned firstErrorId) {
    // Colours 0 to 2 offset both the type and the error id. For gain, colour 2 sends type 0x30B3
    // and shows error 40 on failure.
    if (colour < 0 || colour > 2) return value;
    std::uint16_t readBack = 0;
    // The read-back value is returned minus 128, so 130 comes back as 2. On failure the caller's
    // value comes back unchanged.
    return StepAndRead(up, base + colour, &readBack, firstErrorId + unsigned(colour)) ? readBack - 128 : value;
}

// The table's rows.

#define PJT_PLAIN_SETTER(name, type, errorId) \
    void CPjtInterface::name(int value) {     \
        CheckedSet(type, value, errorId);     \
    }
// Like the plain setter but returns whether the set succeeded.
#define PJT_CHECKED_SETTER(name, type, errorId)  \
    bool CPjtInterface::name(int value) {        \
        return CheckedSet(type, value, errorId); \
    }
// Reads with setting 0. On failure *value keeps what it held.
#define PJT_GETTER(name, type)                       \
    bool CPjtInterface::name(std::uint16_t* value) { \
        return Getter(type, value);                  \
    }
// A failed read and a real 0 both return 0.
#define PJT_VALUE_GETTER(name, type)             \
    int CPjtInterface::name() {                  \
        std::uint16_t value = 0;                 \
        return Getter(type, &value) ? value : 0; \
    }
// Returns 0 after a confirmed, successful execute, and -1 for cancel or failure.
#define PJT_CONFIRMED_RESET(name, type, confirmId, errorId) \
    int CPjtInterface::name() {                             \
        return ConfirmedReset(type, confirmId, errorId);    \
    }
// Executes with setting 0 and shows errorId when it fails.
#define PJT_CHECKED_EXECUTE(name, type, errorId) \
    bool CPjtInterface::name() {                 \
        return CheckedExecute(type, 0, errorId); \
    }
// An increase stops at upperBound and a decrease stops at 0, both judged from *value before
// anything is sent.
#define PJT_STEP_PAIR(incName, decName, type, upperBound, errorId)   \
    bool CPjtInterface::incName(std::uint16_t* value) {              \
        return BoundedStep(true, type, upperBound, value, errorId);  \
    }                                                                \
    bool CPjtInterface::decName(std::uint16_t* value) {              \
        return BoundedStep(false, type, upperBound, value, errorId); \
    }
// source is added to base, so each source has its own type code. Inc and Dec read the value back
// after stepping.
#define PJT_INDEXED_FAMILY(setName, getName, incName, decName, base, errorId) \
    bool CPjtInterface::setName(int source, int value) {                      \
        return CheckedSet(base + source, value, errorId);                     \
    }                                                                         \
    bool CPjtInterface::getName(int source, std::uint16_t* value) {           \
        return Getter(base + source, value);                                  \
    }                                                                         \
    bool CPjtInterface::incName(int source, std::uint16_t* value) {           \
        return StepAndRead(true, base + source, value, errorId);              \
    }                                                                         \
    bool CPjtInterface::decName(int source, std::uint16_t* value) {           \
        return StepAndRead(false, base + source, value, errorId);             \
    }
#include "lumecore/PjtMembers.inc"

// Members that map their argument.

bool CPjtInterface::SetPowerOn() {
    // Power on sends 1 and power off sends 0, on the same type and with the same error 26.
    return CheckedSet(kPower, 1, 26);
}

bool CPjtInterface::SetPowerOff() {
    return CheckedSet(kPower, 0, 26);
}

bool CPjtInterface::SetAutoPowerOn(int value) {
    // A negative value is refused without sending anything or showing an error.
    return value >= 0 && CheckedSet(kAutoPowerOn, value, 82);
}

bool CPjtInterface::SetAspect(int index) {
    // Index 0 to 7 picks a code stored by CopyAspectData. The mask sends an unset -1 as 0xFFFF.
    return index >= 0 && index < 8 && CheckedSet(kAspect, m_nAspect[index] & 0xFFFF, 24);
}

bool CPjtInterface::SetGamma(int index) {
    // Index 0 to 7 picks a code stored by CopyGammaData, sent without a mask.
    return index >= 0 && index < 8 && CheckedSet(kGamma, m_nGamma[index], 118);
}

// An unknown colour name sends 0xFFFF, a code no projector knows as a colour.
bool CPjtInterface::SetBlankColor(const char* name) {
    return CheckedSet(kBlankColor, ColToBlankImgCode(name) & 0xFFFF, 21);
}

bool CPjtInterface::SetBlankColor(int code) {
    return CheckedSet(kBlankColor, code, 21);
}

bool CPjtInterface::SetPinPInput(int index) {
    // Index 0, 1 and 2 send 1, 2 and 5. Other indexes are refused silently.
    static constexpr int kInputs[] = {1, 2, 5};
    return index >= 0 && index < 3 && CheckedSet(kPinPInput, kInputs[index], 120);
}

bool CPjtInterface::SetStartup(int index) {
    // Index 0, 1 and 2 send 0, 1 and 32. Other indexes are refused silently.
    static constexpr int kStartups[] = {0, 1, 32};
    return index >= 0 && index < 3 && CheckedSet(kStartup, kStartups[index], 123);
}

int CPjtInterface::SetMyMemory(int slot) {
    // Slots 0 to 3 use the low type and 4 to 7 the high type, with the slot modulo 4 as the
    // setting, so slot 5 sends setting 1 on kMyMemoryHigh.
    if (slot < 0 || slot > 7) return 0;
    return CheckedSet(slot < 4 ? kMyMemoryLow : kMyMemoryHigh, slot % 4, 148) ? 1 : 0;
}

bool CPjtInterface::SetRgbIn1(int value) {
    // The setting is offset by 2, so value 0 sends 2.
    return CheckedSet(kRgbIn1, value + 2, 161);
}

bool CPjtInterface::SetRgbIn2(int value) {
    return CheckedSet(kRgbIn2, value + 2, 162);
}

bool CPjtInterface::SetVideoNR(int level, int extra) {
    // Only 0 or 1 may be added to level. Any other extra is refused without an error.
    if (extra != 0 && extra != 1) return false;
    return CheckedSet(kVideoNR, level + extra, 129);
}

bool CPjtInterface::SetVideoFormat(int index) {
    // An unknown index becomes -1, which the mask sends as 0xFFFF.
    return CheckedSet(kVideoFormat, IdxtoVidFmtVal(index) & 0xFFFF, 127);
}

bool CPjtInterface::SetCVideoFormat(int index) {
    return CheckedSet(kCVideoFormat, IdxtoVidFmtVal(index) & 0xFFFF, 158);
}

bool CPjtInterface::SetSVideoFormat(int index) {
    return CheckedSet(kSVideoFormat, IdxtoVidFmtVal(index) & 0xFFFF, 159);
}

bool CPjtInterface::SetPictureMode() {
    // Sends setting 0 and shows id 66 from category 10 on failure, not the default category.
    if (Set(kPictureMode, 0, this)) return true;
    ShowError(66, 10);
    return false;
}

bool CPjtInterface::GetVideoFormat(bool composite, std::uint16_t* value) {
    // True reads the C-video format type and false reads the S-video one.
    return Getter(composite ? kCVideoFormat : kSVideoFormat, value);
}

bool CPjtInterface::GetRgbIn(int which, std::uint16_t* value) {
    // Only 1 and 2 name an RGB input. Others return false without a read.
    if (which != 1 && which != 2) return false;
    return Getter(which == 1 ? kRgbIn1 : kRgbIn2, value);
}

int CPjtInterface::ExecAutoAdjust() {
    // Returns 0 on success and -1 on failure, after the error is shown.
    return CheckedExecute(kAutoAdjust, 0, 14) ? 0 : -1;
}

void CPjtInterface::ExecAutoKeyStone() {
    CheckedExecute(kAutoKeyStone, 0, 95);
}

std::uint16_t CPjtInterface::IncrementAutoPowerOff(std::uint16_t value) {
    // Steps a copy, so a refused or failed step returns the caller's value unchanged. Otherwise
    // the value read back from the device is returned.
    std::uint16_t stepped = value;
    return BoundedStep(true, kAutoPowerOff, kAutoPowerOffBound, &stepped, kAutoPowerOffError) ? stepped : value;
}

std::uint16_t CPjtInterface::DecrementAutoPowerOff(std::uint16_t value) {
    std::uint16_t stepped = value;
    return BoundedStep(false, kAutoPowerOff, kAutoPowerOffBound, &stepped, kAutoPowerOffError) ? stepped : value;
}

bool CPjtInterface::SetSRSWOW(int source, int value) {
    return CheckedSet(kSRSWOW + source, value, 168);
}

bool CPjtInterface::GetSRSWOW(int source, std::uint16_t* value) {
    return Getter(kSRSWOW + source, value);
}

// Gain errors use ids 38 to 40 and offset errors ids 41 to 43, one per colour.
int CPjtInterface::IncrementColorTempGain(int colour, int value) {
    return ColourStep(true, kColorTempGain, colour, value, 38);
}

int CPjtInterface::DecrementColorTempGain(int colour, int value) {
    return ColourStep(false, kColorTempGain, colour, value, 38);
}

int CPjtInterface::IncrementColorTempOffset(int colour, int value) {
    return ColourStep(true, kColorTempOffset, colour, value, 41);
}

int CPjtInterface::DecrementColorTempOffset(int colour, int value) {
    return ColourStep(false, kColorTempOffset, colour, value, 41);
}

int CPjtInterface::GetUserGammaPoint(int point) {
    std::uint16_t value = 0;
    // A failed read and a real 0 both return 0.
    return Getter(kUserGammaPoint + point, &value) ? value : 0;
}

bool CPjtInterface::ExecUserGammaPReset(int point) {
    // The point offsets the type, the setting is point minus 1, and the error id is 200 plus
    // point. Point 3 sends type 0x7052 with setting 2 and shows error 203.
    return CheckedExecute(kUserGammaReset + point, point - 1, 200u + unsigned(point));
}
