// Loaded before everything else into a program under test (LD_PRELOAD), it kills that program at a
// sure point of a commit in rollback journal mode, where a test polling from outside would only
// catch it when the machine leaves it time. SQLite reaches these calls through the C library's
// dynamic symbols, so the ones here are the ones it calls.
//   SORELVIN_COUPURE        a file that arms the cut while it exists; once the process is killed it
//                           holds the journal's path, the proof that the cut came at its point
//   SORELVIN_COUPURE_POINT  journal: at the journal's first sync, the practice file not written yet;
//                           base: at the journal's deletion, the commit written and synced over the
//                           file, its journal still beside it (a hot journal)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int estJournal(const char* chemin) {
    static const char suffixe[] = "-journal";
    const size_t n = strlen(chemin), s = sizeof suffixe - 1;
    return n > s && strcmp(chemin + n - s, suffixe) == 0;
}

static int arme(const char* point) {
    const char* temoin = getenv("SORELVIN_COUPURE");
    const char* choisi = getenv("SORELVIN_COUPURE_POINT");
    return temoin && choisi && strcmp(choisi, point) == 0 && access(temoin, F_OK) == 0;
}

static void couper(const char* journal) {
    const int f = open(getenv("SORELVIN_COUPURE"), O_WRONLY | O_TRUNC);
    if (f >= 0) {
        ssize_t ecrits = write(f, journal, strlen(journal));
        (void)ecrits;
        close(f);
    }
    raise(SIGKILL);
}

int unlink(const char* chemin) {
    static int (*suivant)(const char*);
    if (!suivant) suivant = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    if (estJournal(chemin) && arme("base")) couper(chemin);
    return suivant(chemin);
}

int fdatasync(int fd) {
    static int (*suivant)(int);
    if (!suivant) suivant = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    if (arme("journal")) {
        char lien[64], chemin[PATH_MAX];
        snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(lien, chemin, sizeof chemin - 1);
        if (n > 0) {
            chemin[n] = '\0';
            if (estJournal(chemin)) couper(chemin);
        }
    }
    return suivant(fd);
}
