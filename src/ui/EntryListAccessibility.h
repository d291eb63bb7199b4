#pragma once

// Describes every EntryListView to assistive technology through Qt's
// accessibility interfaces: the list, and each entry as a list item with its
// text and whether it is marked (selected) and holds the focus mark
// (focused, while the list has the keyboard focus).
//
// The view draws its marks from the EntryList and keeps Qt's selection
// model empty, which Qt's own description of item views reads; so the
// states are read from the list here instead. Changes are announced as
// they happen while a screen reader listens.
//
// Installed once per application; later calls do nothing.
void installEntryListAccessibility();
