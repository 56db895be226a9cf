/* A static file server for the download benchmark: every GET on 127.0.0.1 is answered with the
 * one file named on the command line, sent with sendfile(2), one connection at a time. Prints its
 * port on standard output, then serves until it has been idle for two minutes or its parent
 * ends. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kIdleMilliseconds = 120000 };

/* Reads the request head; returns 0 once it has ended, -1 when the peer went away first. */
static int read_request_head(int client) {
    char buffer[8192];
    size_t held = 0;
    for (;;) {
        ssize_t got = read(client, buffer + held, sizeof buffer - 1 - held);
        if (got <= 0) return -1;
        held += (size_t)got;
        buffer[held] = '\0';
        if (strstr(buffer, "\r\n\r\n")) return 0;
        if (held == sizeof buffer - 1) return -1;
    }
}

static void serve(int client, int file, off_t size) {
    if (read_request_head(client) != 0) return;
    char head[256];
    int length = snprintf(head, sizeof head,
                          "HTTP/1.1 200 OK\r\nContent-Length: %lld\r\n"
                          "Content-Type: application/zip\r\nConnection: close\r\n\r\n",
                          (long long)size);
    if (write(client, head, (size_t)length) != length) return;
    off_t offset = 0;
    while (offset < size) {
        ssize_t sent = sendfile(client, file, &offset, (size_t)(size - offset));
        if (sent <= 0) return;
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wf-bench-static-server FILE\n");
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    signal(SIGPIPE, SIG_IGN);
    int file = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (file < 0 || fstat(file, &info) != 0) {
        perror(argv[1]);
        return 1;
    }
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in address = {0};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t address_size = sizeof address;
    if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, (struct sockaddr*)&address, &address_size) != 0) {
        perror("listen");
        return 1;
    }
    printf("%d\n", ntohs(address.sin_port));
    fflush(stdout);
    for (;;) {
        struct pollfd waiting = {listener, POLLIN, 0};
        if (poll(&waiting, 1, kIdleMilliseconds) <= 0) return 0;
        int client = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
        if (client < 0) continue;
        serve(client, file, info.st_size);
        close(client);
    }
}
