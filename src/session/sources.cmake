# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
set(PW_LAYER_SOURCES
  cover_session.cpp
  cover_session.h
)
