#pragma once

// The SQL log: one folder per login day ("sqllog/yyyymmdd" in the user data folder), one file
// per hour ("sqlHH.txt"), one record per statement: the text, ";" and CR LF. UTF-8, owner-only.

#include <ctime>
#include <string>

namespace tabrix {

// "<userDataFolder>/sqllog/yyyymmdd" for the given local time.
// The folder of every day's logs, inside the user data folder.
std::string sqlLogFolder(const std::string& userDataFolder);
std::string sqlLogDayFolder(const std::string& userDataFolder, const std::tm& day);

// Creates the day folder (and "sqllog") owner-only; true when it exists afterwards.
bool createSqlLogFolder(const std::string& dayFolder);

// "<dayFolder>/sqlHH.txt" for the hour of `now`.
std::string sqlLogFilePath(const std::string& dayFolder, const std::tm& now);

// Appends one record; false when it could not (the caller goes on regardless).
bool appendSqlLogRecord(const std::string& dayFolder, const std::tm& now, const std::string& sql);

// The local time now.
std::tm localTimeNow();

}  // namespace tabrix
