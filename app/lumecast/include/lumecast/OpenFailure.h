#pragma once

namespace lumecast {

// Why a picture file could not be opened, in the words a user acts on.
enum class OpenFailure {
    Missing,
    NoPermission,
    NotAPicture,
    Damaged,
    TooLarge,
    Other,  // a code that says nothing about the file
};

// The reason behind a failed open's kit code.
OpenFailure OpenFailureOf(int kitCode);

}  // namespace lumecast
