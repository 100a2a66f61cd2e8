/* Tells whether this machine's kernel lets a 64-bit process run 32-bit code the way Wine's WoW64
 * mode does: it makes a 32-bit data selector through the 32-bit system-call gate (int 0x80,
 * set_thread_area), then far-returns into the 32-bit user code segment and back. Some virtual
 * machines refuse both; every 32-bit Windows program then dies at its first instruction.
 *
 * Exits 0 and prints "32-bit code runs" when both work. A kernel that refuses either kills the
 * probe with SIGSEGV; a clear answer that is not a fault exits 1 with the reason. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>

#if !defined(__x86_64__) || !defined(__linux__)
int main(void) {
    puts("no 32-bit code: not an x86_64 Linux machine");
    return 1;
}
#else

enum {
    kUser32Code = 0x23,      /* the kernel's 32-bit user code segment */
    kUser64Code = 0x33,      /* its 64-bit one */
    kSetThreadArea32 = 243,  /* set_thread_area's number at the 32-bit gate */
    kMarker = 0x5a17c0de,
    kAnswer = 42,
};

/* The 32-bit gate's layout of struct user_desc. */
struct ThreadArea {
    uint32_t entry;
    uint32_t base;
    uint32_t limit;
    uint32_t flags; /* bit 0 seg_32bit, bit 6 usable */
};

/* int 0x80 takes 32-bit pointers, so the area must lie below 4 GiB. */
static long SetThreadArea32(struct ThreadArea* area) {
    long result;
    __asm__ volatile("pushq %%rbx\n\t"
                     "movl %k1, %%ebx\n\t"
                     "int $0x80\n\t"
                     "popq %%rbx"
                     : "=a"(result)
                     : "r"(area), "0"((long)kSetThreadArea32)
                     : "memory", "rcx", "r8", "r9", "r10", "r11");
    return result;
}

static uint32_t ReadThroughGs(uint16_t selector) {
    uint32_t value;
    __asm__ volatile("movw %w1, %%gs\n\t"
                     "movl %%gs:0, %0\n\t"
                     "movw %w2, %%gs"
                     : "=&r"(value)
                     : "r"(selector), "r"(0)
                     : "memory");
    return value;
}

/* Enters `code` (below 4 GiB) in 32-bit mode on `stack` (below 4 GiB). The code ends with a far
 * return to the 64-bit stub, which reloads the 64-bit stack from *saved and returns here. */
extern uint32_t EnterCompatMode(uint32_t code, uint32_t stack, uint64_t* saved);
__asm__(".text\n"
        "EnterCompatMode:\n\t"
        "pushq %rbx\n\tpushq %rbp\n\tpushq %r12\n\tpushq %r13\n\tpushq %r14\n\tpushq %r15\n\t"
        "leaq 1f(%rip), %rax\n\t"
        "pushq %rax\n\t"
        "movq %rsp, (%rdx)\n\t"
        "movl %esi, %esp\n\t"
        "movl %edi, %edi\n\t"
        "pushq $0x23\n\t"
        "pushq %rdi\n\t"
        "lretq\n"
        "1:\n\t"
        "popq %r15\n\tpopq %r14\n\tpopq %r13\n\tpopq %r12\n\tpopq %rbp\n\tpopq %rbx\n\t"
        "ret\n");

static uint8_t* Put(uint8_t* p, const void* bytes, size_t size) {
    memcpy(p, bytes, size);
    return p + size;
}

int main(void) {
    setvbuf(stdout, NULL, _IONBF, 0);
    uint8_t* low = mmap(NULL, 3 * 4096, PROT_READ | PROT_WRITE | PROT_EXEC,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (low == MAP_FAILED) {
        puts("no 32-bit code: no memory below 4 GiB");
        return 1;
    }
    const uint32_t lowBase = (uint32_t)(uintptr_t)low;

    /* A data selector through the 32-bit gate, read back through %gs. */
    struct ThreadArea* area = (struct ThreadArea*)(low + 4096);
    uint32_t* marker = (uint32_t*)(low + 4096 + 64);
    *marker = kMarker;
    area->entry = UINT32_MAX;
    area->base = lowBase + 4096 + 64;
    area->limit = 0xfff;
    area->flags = 0x41;
    long result = SetThreadArea32(area);
    if (result != 0) {
        printf("no 32-bit code: set_thread_area at the 32-bit gate returned %ld\n", result);
        return 1;
    }
    if (ReadThroughGs((uint16_t)((area->entry << 3) | 3)) != kMarker) {
        puts("no 32-bit code: the 32-bit data selector does not reach its memory");
        return 1;
    }

    /* 32-bit code: mov $42, %eax; push $0x33; push $stub; lret. */
    uint64_t* saved = (uint64_t*)(low + 4096 + 128);
    uint8_t* stub = low + 64;
    const uint32_t stubAddress = lowBase + 64;
    uint8_t* p = low;
    const uint8_t movEax = 0xb8, pushImm32 = 0x68, lret = 0xcb;
    const uint32_t answer = kAnswer, code64 = kUser64Code;
    p = Put(p, &movEax, 1);
    p = Put(p, &answer, 4);
    p = Put(p, &pushImm32, 1);
    p = Put(p, &code64, 4);
    p = Put(p, &pushImm32, 1);
    p = Put(p, &stubAddress, 4);
    Put(p, &lret, 1);
    /* 64-bit stub: movabs $saved, %rcx; mov (%rcx), %rsp; ret. */
    const uint8_t movabsRcx[] = {0x48, 0xb9}, loadRsp[] = {0x48, 0x8b, 0x21}, ret = 0xc3;
    const uint64_t savedAddress = (uint64_t)(uintptr_t)saved;
    p = Put(stub, movabsRcx, sizeof movabsRcx);
    p = Put(p, &savedAddress, 8);
    p = Put(p, loadRsp, sizeof loadRsp);
    Put(p, &ret, 1);

    const uint32_t stackTop = lowBase + 3 * 4096 - 16;
    if (EnterCompatMode(lowBase, stackTop, saved) != kAnswer) {
        puts("no 32-bit code: the 32-bit code segment did not run the probe's code");
        return 1;
    }
    puts("32-bit code runs");
    return 0;
}
#endif
