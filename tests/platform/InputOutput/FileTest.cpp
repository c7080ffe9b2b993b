// Binary reading and writing of whole files, and what a file object refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "File.hpp"
#include "ScratchFiles.hpp"

namespace {

using testsupport::ScratchFolder;

// Turns a filesystem path into an IO::Location through its string form, so every test can point
// the IO classes at paths inside its scratch folder.
IO::Location At (const std::filesystem::path& path)
{
    return IO::Location (GS::UniString (path.string ()));
}

// The old content is longer than the new bytes, so the byte-for-byte read-back only passes if
// WriteMode truncates the file rather than overwriting its start.
TEST (FileTest, WriteModeReplacesTheContentAndReadModeGivesItBackByteForByte)
{
    ScratchFolder scratch;
    testsupport::WriteBytes (scratch / "data.bin", "a much longer old content than the new one");
    // The length 10 is given because the literal holds a NUL, where the const char* constructor
    // would stop; the NUL and the 0xff byte show that no text conversion happens on the way.
    const std::string bytes ("new\0bytes\xff", 10);
    {
        IO::File file (At (scratch / "data.bin"));
        ASSERT_EQ (file.GetStatus (), NoError);
        ASSERT_EQ (file.Open (IO::File::WriteMode), NoError);
        GS::USize written = 0;
        ASSERT_EQ (file.WriteBin (bytes.data (), static_cast<GS::USize> (bytes.size ()), &written), NoError);
        EXPECT_EQ (written, bytes.size ());
        // Flushed and closed inside the block, so the bytes are on disk before ReadBytes reads
        // them by another route.
        EXPECT_EQ (file.Flush (), NoError);
        EXPECT_EQ (file.Close (), NoError);
    }
    EXPECT_EQ (testsupport::ReadBytes (scratch / "data.bin"), bytes);

    IO::File file (At (scratch / "data.bin"));
    GS::UInt32 length = 0;
    ASSERT_EQ (file.GetDataLength (&length), NoError);
    EXPECT_EQ (length, bytes.size ());
    ASSERT_EQ (file.Open (IO::File::ReadMode), NoError);
    // Prefilled with '?' so any byte that ReadBin leaves unwritten shows up as a mismatch.
    std::string back (bytes.size (), '?');
    ASSERT_EQ (file.ReadBin (back.data (), length), NoError);
    EXPECT_EQ (back, bytes);
}

TEST (FileTest, ReadingPastTheEndSaysSoAndCountsWhatArrived)
{
    ScratchFolder scratch;
    testsupport::WriteBytes (scratch / "short.txt", "abc");
    IO::File file (At (scratch / "short.txt"));
    ASSERT_EQ (file.Open (IO::File::ReadMode), NoError);
    char buffer[8] = {};
    // Preset to 99 so the check proves ReadBin writes the real count even when it returns
    // EndOfFile: 8 bytes asked of a 3-byte file gives 3.
    GS::USize read = 99;
    EXPECT_EQ (file.ReadBin (buffer, sizeof buffer, &read), IO::EndOfFile);
    EXPECT_EQ (read, 3u);
    EXPECT_EQ (std::string (buffer, 3), "abc");
}

TEST (FileTest, MissingFilesFolderAndPipesAreNoFiles)
{
    ScratchFolder scratch;
    std::filesystem::create_directory (scratch / "folder");
    ASSERT_EQ (mkfifo ((scratch / "pipe").c_str (), 0600), 0);

    IO::File missing (At (scratch / "missing.txt"));
    EXPECT_EQ (missing.GetStatus (), IO::LocationNotFound);
    // WriteMode on a missing file fails with LocationNotFound and creates nothing, unlike the
    // Create flag used further down.
    EXPECT_EQ (missing.Open (IO::File::WriteMode), IO::LocationNotFound);
    EXPECT_FALSE (std::filesystem::exists (scratch / "missing.txt"));
    GS::UInt64 length = 7;
    EXPECT_EQ (missing.GetDataLength (&length), IO::LocationNotFound);

    IO::File folder (At (scratch / "folder"));
    EXPECT_EQ (folder.GetStatus (), IO::WrongEntryType);
    EXPECT_EQ (folder.Open (IO::File::ReadMode), IO::WrongEntryType);

    // Opening a pipe with no writer would wait for one; it is refused at once instead.
    IO::File pipe (At (scratch / "pipe"));
    EXPECT_EQ (pipe.GetStatus (), IO::WrongEntryType);
    EXPECT_EQ (pipe.Open (IO::File::ReadMode), IO::WrongEntryType);
    EXPECT_FALSE (pipe.IsOpen ());

    char byte = 0;
    // A File whose Open failed is not open, so reads and writes report NotOpen instead of the path
    // error.
    EXPECT_EQ (missing.ReadBin (&byte, 1), IO::NotOpen);
    EXPECT_EQ (missing.WriteBin (&byte, 1), IO::NotOpen);
}

TEST (FileTest, CreateOnNotFoundMakesAnEmptyFileAndWriteProtectionCanBeCleared)
{
    ScratchFolder scratch;
    IO::File file (At (scratch / "new.txt"), IO::File::Create);
    ASSERT_EQ (file.GetStatus (), NoError);
    ASSERT_TRUE (std::filesystem::is_regular_file (scratch / "new.txt"));
    EXPECT_EQ (std::filesystem::file_size (scratch / "new.txt"), 0u);

    // Mode 0444 drops every write bit; after ClearWriteProtection the file is 0644, so only the
    // owner's write bit comes back.
    ASSERT_EQ (chmod ((scratch / "new.txt").c_str (), 0444), 0);
    EXPECT_EQ (file.ClearWriteProtection (), NoError);
    EXPECT_EQ (testsupport::PermissionBits (scratch / "new.txt"), 0644u);
}

}  // namespace
