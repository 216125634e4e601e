// The game's pictures, embedded with Qt's resource system: one path for each.
#pragma once

namespace pictures {
inline constexpr char menuPhoto[] = ":/pictures/menu-photo.jpg"; // pond, giraffe and trees
inline constexpr char palms[] = ":/pictures/palms.jpg";          // the menu's background picture
inline constexpr char pencil[] = ":/pictures/pencil.ico";        // menu and letter screen icon
inline constexpr char dart[] = ":/pictures/dart.ico";            // vowel screen icon
inline constexpr char star[] = ":/pictures/star.gif";            // reward piece
inline constexpr char sun[] = ":/pictures/sun.ico";              // the three big reward pieces
inline constexpr char flowers[] = ":/pictures/flowers.bmp";      // framed picture behind the target
inline constexpr char speaker[] = ":/pictures/speaker.png";      // a heard letter's target, and its menu button
inline constexpr char forms[] = ":/pictures/forms.png";          // the letter forms' menu button
} // namespace pictures
