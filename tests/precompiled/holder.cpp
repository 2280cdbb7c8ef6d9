// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The program that the test programs' precompiled headers are compiled with; it does nothing.
int main() {
    return 0;
}
