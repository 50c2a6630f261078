#pragma once
// A small file system on a loop-mounted image file, for what only a real
// file system shows: a power cut, one-second timestamps. Making one needs
// root, loop devices and the file system's mkfs; Missing() says what lacks.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class LoopVolume {
 public:
  // type: "xfs", "ext4", "ext2"; mkfsOptions go to mkfs, mountOptions to mount.
  LoopVolume(const std::string& type, const std::string& mkfsOptions, const std::string& mountOptions)
      : mountOptions_(mountOptions) {
    if (geteuid() != 0) {
      missing_ = "needs root to mount a file system image";
      return;
    }
    if (access("/dev/loop-control", F_OK) != 0) {
      missing_ = "needs loop devices (/dev/loop-control)";
      return;
    }
    if (!Run("command -v mkfs." + type)) {
      missing_ = "needs mkfs." + type;
      return;
    }
    char name[] = "/tmp/korvinta-volume-XXXXXX";
    if (!mkdtemp(name)) {
      missing_ = "cannot make a temporary folder";
      return;
    }
    dir_ = name;
    // XFS will not make a file system below 300 MB; the image is sparse.
    std::ofstream(Image(), std::ios::binary).close();
    std::filesystem::resize_file(Image(), std::uintmax_t{320} << 20);
    std::filesystem::create_directory(Mount());
    if (!Run("mkfs." + type + " -q " + mkfsOptions + " " + Image()) || !MountImage()) {
      missing_ = "cannot make or mount a " + type + " image";
    }
  }
  ~LoopVolume() {
    if (dir_.empty()) return;
    if (mounted_) Run("umount " + Mount());
    std::filesystem::remove_all(dir_);
  }
  LoopVolume(const LoopVolume&) = delete;
  LoopVolume& operator=(const LoopVolume&) = delete;

  // Empty when the volume is mounted; else why it could not be made.
  const std::string& Missing() const { return missing_; }
  std::string Path(const std::string& name) const { return Mount() + "/" + name; }

  // A power cut: another file of the volume is flushed, which commits the
  // journal as it stands (with the metadata of every earlier operation),
  // then the file system stops at once without writing anything more, as
  // xfs_io -x -c shutdown does. Nothing reaches the image after this.
  bool CutPower() const {
    int other = open(Path("other").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (other < 0) return false;
    bool flushed = write(other, "x", 1) == 1 && fsync(other) == 0;
    close(other);
    int root = open(Mount().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return false;
    // XFS_IOC_GOINGDOWN, which ext4 knows as EXT4_IOC_SHUTDOWN; flag 2:
    // without flushing the log.
    std::uint32_t noLogFlush = 2;
    bool down = ioctl(root, _IOR('X', 125, std::uint32_t), &noLogFlush) == 0;
    close(root);
    return flushed && down;
  }
  // Mounted again: what the image holds after a cut, journal replayed.
  // Every file on the volume must be closed first.
  bool Remount() {
    mounted_ = !Run("umount " + Mount());
    return !mounted_ && MountImage();
  }

 private:
  static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
  std::string Image() const { return dir_ + "/image"; }
  std::string Mount() const { return dir_ + "/mnt"; }
  bool MountImage() {
    std::string options = "loop" + (mountOptions_.empty() ? "" : "," + mountOptions_);
    mounted_ = Run("mount -o " + options + " " + Image() + " " + Mount());
    return mounted_;
  }

  std::string mountOptions_;
  std::string missing_;
  std::string dir_;
  bool mounted_ = false;
};
