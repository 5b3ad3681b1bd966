#pragma once
inline constexpr const char* taskDialogModule = "Orvel.Tasks";
