/* PICTAKE's .COM: the layout of dos/com.ld, but the code that runs only at
   start (every source in a folder named startup/: the command line, the
   usage text, the machine check, the capture's set-up, the base name's path
   work) is placed last in the image, and the buffers that only a capture
   uses (the one object in pictake/scratch/) are placed over it. That code has run and returned before
   the first capture writes any of those buffers: pictake_main reads the
   command line, then calls run_capture, which allocates, and only
   save_screen (in -now mode) or the hotkey handler (resident) fill them. So
   the memory the program keeps while the interpreter runs holds that code's
   bytes only once, as the capture's buffers.

   Memory, from offset 100h:
     .entry .text .rodata .data   resident code and data (in the file)
     .transient                   start-up-only code and data (in the file,
                                  last), then .transient_bss
     .scratch                     the capture's buffers, over .transient
     .bss                         the rest of the zero-initialised data
     near heap, main stack

   .entry holds the code that refers to .transient and stays while it is
   overwritten: the assembly start-up (at 100h, where DOS enters), its C++
   half startup_main, and every source in a folder named entry/ (pictake_main
   and run_capture), which call into .transient and stay on the stack. Every other reference into .transient from
   resident code is an error (NOCROSSREFS_TO below), so no call can reach
   code that a capture has overwritten.

   The start-up code clears .bss itself (DOS does not zero a .COM's memory);
   .transient_bss and .scratch need no clearing: their contents are written
   before they are read. Linked as ELF so that --gc-sections works; objcopy
   -O binary then takes the image from offset 100h on: the loaded sections
   are contiguous, so no .bss comes into the file. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .entry : {
    *(.text.startup_entry)
    *platform/dos/startup.o(.text .text.*)
    */entry/*(.text .text.*)
  }
  .text : {
    EXCLUDE_FILE(*/startup/* *platform/dos/dos_info.o) *(.text .text.*)
  }
  .rodata : {
    EXCLUDE_FILE(*/startup/* *platform/dos/startup.o *platform/dos/dos_info.o) *(.rodata .rodata.*)
  }
  .data : {
    EXCLUDE_FILE(*/startup/* *platform/dos/startup.o *platform/dos/dos_info.o) *(.data .data.*)
  }

  __overlay_start = .;
  .transient : {
    */startup/*(.text .text.* .rodata .rodata.* .data .data.*)
    /* The DOS backend's start-up-only service: the DBCS table probe of the
       machine check. */
    *platform/dos/dos_info.o(.text .text.* .rodata .rodata.* .data .data.*)
    /* The messages of a start-up that cannot go on (old processor, too
       little memory). */
    *platform/dos/startup.o(.rodata .rodata.* .data .data.*)
  }
  /* The argument list of the assembly start-up's C++ half: read only while
     the command line is; the lead-byte table, only while the base name is
     worked out (a capture appends digits to a name already cut on whole
     characters). */
  .transient_bss (NOLOAD) : {
    *platform/dos/startup.o(.bss .bss.*)
    *runtime/startup/dbcs.o(.bss .bss.*)
  }
  __transient_end = .;

  /* The capture's buffers (pictake/scratch/): the decoder's tables (worked
     out on the first capture, kept afterwards), the band line, the plane
     lines, the text row and the header, all in the one object there. */
  . = __overlay_start;
  .scratch (NOLOAD) : {
    */scratch/*(.bss .bss.*)
  }
  __scratch_end = .;
  . = MAX(MAX(__scratch_end, .), __transient_end);

  . = ALIGN(2);
  __bss_start = .;
  .bss (NOLOAD) : { *(.bss .bss.*) *(COMMON) }
  . = ALIGN(16);
  __bss_end = .;
  /* The near heap starts with 2 bytes and grows into the unused part of the
     stack area below; the main stack is 3072 bytes. */
  __heap_start = .;
  __stack_top = __heap_start + 2 + 3072;
  /* The program's DOS memory block, in paragraphs, PSP included. */
  __block_paragraphs = (__stack_top + 15) / 16;
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.init_array*) *(.fini_array*) }
}

NOCROSSREFS_TO(.transient .text .rodata .data)
