/* A host's writer of one key in a protocol's session file, under the lock that
 * the protocol library and the calculation module take, so that no writer's
 * keys are lost (docs/protocol-library.md, "Writing the session file").
 *
 *     host_writer SESSION_FILE SECTION KEY VALUE
 *
 * Sets SECTION's KEY (adding it at the end of the file when the section is
 * missing, at the end of the section otherwise) and keeps every other line. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

/* The short stem of the lock file's and the siblings' names: the file's name
 * up to 40 bytes, else its first 24 bytes, "~" and its 64-bit FNV-1a hash. */
static void Stem(const char* name, char* stem, size_t size) {
    size_t length = strlen(name);
    if (length <= 40) {
        snprintf(stem, size, "%s", name);
        return;
    }
    uint64_t hash = 14695981039346656037ULL;
    for (size_t i = 0; i < length; ++i) {
        hash = (hash ^ (unsigned char)name[i]) * 1099511628211ULL;
    }
    snprintf(stem, size, "%.24s~%016llx", name, (unsigned long long)hash);
}

/* Joins the folder of `path` with "." STEM "." SUFFIX. */
static void Beside(const char* path, const char* suffix, char* out, size_t size) {
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    char stem[80];
    Stem(name, stem, sizeof stem);
    snprintf(out, size, "%.*s.%s.%s", (int)(name - path), path, stem, suffix);
}

/* Takes the file's lock: the locked lock file, or -1. */
static int Lock(const char* path, char* lockPath, size_t size) {
    Beside(path, "lock", lockPath, size);
    for (;;) {
        int fd = open(lockPath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = open(lockPath, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0444);
            if (fd < 0 && errno == EEXIST) {
                continue;
            }
            if (fd >= 0) {
                fchmod(fd, 0444); /* any user who may write the file may lock it */
            }
        }
        if (fd < 0 || flock(fd, LOCK_EX) != 0) {
            if (fd >= 0) {
                close(fd);
            }
            return -1;
        }
        /* The holder before us removes the lock file before it lets go: only
         * the file that the path still names is the lock. */
        struct stat held, named;
        if (fstat(fd, &held) == 0 && lstat(lockPath, &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            return fd;
        }
        close(fd);
    }
}

static void Unlock(int fd, const char* lockPath) {
    unlink(lockPath); /* still locked, so no writer takes the old file */
    close(fd);
}

/* The file's content with SECTION's KEY set to VALUE; the caller frees it. */
static char* SetKey(const char* text, const char* section, const char* key, const char* value) {
    size_t length = strlen(text);
    char* out = malloc(length + strlen(section) + 2 * strlen(key) + strlen(value) + 8);
    const char *line = text, *insertAt = NULL, *replaceFrom = NULL, *replaceTo = NULL;
    int inside = 0;
    while (*line && !replaceFrom) {
        const char* end = strchr(line, '\n');
        end = end ? end + 1 : text + length;
        const char* p = line;
        while (p < end && (*p == ' ' || *p == '\t')) {
            ++p;
        }
        if (*p == '[') {
            if (inside) {
                break;
            }
            const char* close = memchr(p, ']', (size_t)(end - p));
            inside = close && (size_t)(close - p - 1) == strlen(section) &&
                     strncasecmp(p + 1, section, strlen(section)) == 0;
            insertAt = inside ? end : insertAt;
        } else if (inside) {
            const char* equals = memchr(p, '=', (size_t)(end - p));
            const char* keyEnd = equals;
            while (keyEnd && keyEnd > p && (keyEnd[-1] == ' ' || keyEnd[-1] == '\t')) {
                --keyEnd;
            }
            if (equals && (size_t)(keyEnd - p) == strlen(key) &&
                strncasecmp(p, key, strlen(key)) == 0) {
                replaceFrom = line;
                replaceTo = end;
            } else if (*p != '\n' && *p != '\r' && *p != ';' && p < end) {
                insertAt = end;
            }
        }
        line = end;
    }
    if (!replaceFrom && !insertAt) { /* a new section at the end */
        sprintf(out, "%s%s[%s]\n%s=%s\n", text, length > 0 && text[length - 1] != '\n' ? "\n" : "",
                section, key, value);
        return out;
    }
    const char* cut = replaceFrom ? replaceFrom : insertAt;
    const char* rest = replaceFrom ? replaceTo : insertAt;
    sprintf(out, "%.*s%s%s=%s\n%s", (int)(cut - text), text,
            cut > text && cut[-1] != '\n' ? "\n" : "", key, value, rest);
    return out;
}

/* Writes a private sibling and renames it over the file. */
static int Replace(const char* path, const char* content, mode_t mode) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    char sibling[4096];
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[7];
        for (int i = 0; i < 6; ++i) {
            suffix[i] = alphabet[(unsigned)random() % (sizeof alphabet - 1)];
        }
        suffix[6] = '\0';
        Beside(path, suffix, sibling, sizeof sibling);
        fd = open(sibling, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        return -1;
    }
    size_t length = strlen(content);
    int ok = write(fd, content, length) == (ssize_t)length && fchmod(fd, mode) == 0;
    ok = close(fd) == 0 && ok && rename(sibling, path) == 0; /* widened only once written */
    if (!ok) {
        unlink(sibling);
    }
    return ok ? 0 : -1;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: host_writer SESSION_FILE SECTION KEY VALUE\n");
        return 2;
    }
    srandom((unsigned)getpid());
    char lockPath[4096];
    int lock = Lock(argv[1], lockPath, sizeof lockPath);
    if (lock < 0) {
        perror(argv[1]);
        return 1;
    }
    char* text = calloc(1, 1);
    mode_t mode = 0600;
    FILE* old = fopen(argv[1], "rb");
    if (old) {
        struct stat info;
        fstat(fileno(old), &info);
        mode = info.st_mode & 0777;
        size_t size = (size_t)info.st_size;
        free(text);
        text = calloc(size + 1, 1);
        size = fread(text, 1, size, old);
        text[size] = '\0';
        fclose(old);
    }
    char* content = SetKey(text, argv[2], argv[3], argv[4]);
    int result = Replace(argv[1], content, mode);
    Unlock(lock, lockPath);
    free(content);
    free(text);
    return result == 0 ? 0 : 1;
}
