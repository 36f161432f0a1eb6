#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Changes to several keys that reach the settings file together, in one atomic write: values
/// that only make sense together (a new level and the reward won on the old one) can never be
/// split by a crash between two writes. Later changes to a key win over earlier ones.
class SettingsChanges {
  public:
    /// Stores `value` under `key`.
    SettingsChanges& set(std::string_view key, int32_t value);
    /// Forgets `key` (no effect if absent).
    SettingsChanges& erase(std::string_view key);
    bool empty() const { return changes_.empty(); }

  private:
    friend class SettingsStore;
    // In order; no value means the key goes.
    std::vector<std::pair<std::string, std::optional<int32_t>>> changes_;
};

/// The platform's persistent store of 32-bit integers by key: the player's profile (gold, level
/// ids) lives here. Backed by one flat JSON object in `DIR/settings.json`. Every change is
/// written through at once (or, with writes held, at the next `flush`) and the file is replaced
/// atomically, so a crash or power cut leaves either the old file or the new one, never a torn
/// mix. A change that leaves every value as it was writes nothing.
///
/// A write that fails never throws: the value stays in memory, the old file stays as it was, and
/// one warning line goes to the warnings stream. A damaged file is moved aside (never deleted)
/// and the store starts from defaults, so a bad file cannot stop the game from starting. Only a
/// regular file of at most `kMaxFileBytes` is read: a pipe, a device or a folder in its place is
/// moved aside unread, so it can neither block the start nor fill memory.
class SettingsStore {
  public:
    /// Far above any real profile (a few dozen keys), far below what could hurt to read.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    /// Loads `dataDir/settings.json` if present; warnings go to stderr.
    explicit SettingsStore(std::filesystem::path dataDir);
    /// As above, with warnings (one line each) going to `warnings`, which must outlive the store.
    SettingsStore(std::filesystem::path dataDir, std::ostream& warnings);

    // Two stores over one file would overwrite each other's changes.
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    SettingsStore(SettingsStore&&) = default;
    SettingsStore& operator=(SettingsStore&&) = default;

    /// The value stored under `key`, or `defaultValue` when there is none.
    int32_t getInt(std::string_view key, int32_t defaultValue = 0) const;
    /// Stores `value` under `key` and writes the file now (with writes held: at the next flush).
    void setInt(std::string_view key, int32_t value);
    /// True when a value is stored under `key`.
    bool hasKey(std::string_view key) const;
    /// Forgets `key` (no effect if absent) and writes the file now (or at the next flush).
    void deleteKey(std::string_view key);
    /// Applies every change in `changes` and writes the file once, now (or at the next flush);
    /// nothing is written when they leave the values as they were (and the file is not behind
    /// memory).
    void apply(const SettingsChanges& changes);
    /// Forgets every key and writes the (now empty) file now (or at the next flush).
    void deleteAll();
    /// Writes every value to disk now. False (after one warning line) if that failed; the values
    /// stay in memory and the next change tries again.
    bool save();

    /// While held, changes are only gathered in memory and reach the file in one write at the
    /// next `flush` (or `save`): a frame that changes many keys costs one durable write. Releasing
    /// the hold flushes.
    void holdWrites(bool hold);
    /// Writes the changes gathered since the last write, if any. False if that write failed.
    bool flush();
    /// True when changes are waiting for `flush`.
    bool writeDue() const { return writeDue_; }
    /// True when the file holds exactly what memory does: it was read or written in full since
    /// the last change, so saving again would write the same bytes.
    bool fileIsCurrent() const { return fileIsCurrent_; }

    /// `DIR/settings.json`.
    const std::filesystem::path& filePath() const { return file_; }

    /// The user's data folder: `$XDG_DATA_HOME/hammer-run`, else `$HOME/.local/share/hammer-run`,
    /// else `./hammer-run-data`.
    static std::filesystem::path defaultDataDir();

  private:
    using Values = std::map<std::string, int32_t, std::less<>>;

    void load();
    void writeNowOrAtFlush();
    void moveAside(const std::string& problem);
    void warn(const std::string& line);

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::ostream* warnings_;
    Values values_;
    // Memory holds changes the file does not, because the last write failed.
    bool unsaved_ = false;
    // Changes (or a retry of a failed write) wait for the next flush; only while writes are held.
    bool writeDue_ = false;
    bool holdWrites_ = false;
    bool fileIsCurrent_ = false;
    // The last write failed and was reported; later failures stay quiet until one succeeds.
    bool failureReported_ = false;
    // A damaged file could not be moved aside; writing would destroy it, so nothing is written.
    bool keepDamagedFile_ = false;
};

}  // namespace engine
