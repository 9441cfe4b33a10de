#pragma once

// The text numbers the program names in its code: every text beyond the base
// table (docs/text-table.md), and those of the base table that code other than the
// table's own window picks by name. A language file translates a text by its
// number, so a number is never changed once given.
//
// A new text takes the next free number of its window's block, named here:
// Next_Free_Main_Text in the main window's block (0-99), Next_Free_New_Text
// in the New configuration dialog's block (100-199),
// Next_Free_Update_Text in the update block (700-799), Next_Free_Editor_Text
// in the rule editors' block (800-899); 739 is free too. Then its English text
// goes into built_in_texts.cpp and its line into docs/text-table.md.
//
// Each entry: its name, its number, and how many texts it starts (a text
// followed by the parts joined to it, or one text per step or exit code).
#define RADUVAVIRI_NAMED_TEXTS(X)                                                         \
    /* Main window */                                                                     \
    X(Check_Failed_Text, 29, 1) /* + caption of the part + ": " + its message */          \
    X(Update_Warnings_Text, 30, 1)                                                        \
    X(More_Warnings_Text, 31, 1) /* + how many */                                         \
    X(Update_Anyway_Text, 32, 1)                                                          \
    X(Recent_Projects_Text, 33, 1)                                                        \
    X(No_Recent_Projects_Text, 34, 1)                                                     \
    X(Recent_Project_Gone_Text, 35, 1) /* + the name */                                   \
    X(Export_Can_Database_Text, 36, 1)                                                    \
    X(Can_Database_Written_Text, 37, 2) /* + messages + " messages in " + the file */     \
    X(Can_Database_Files_Text, 39, 1)                                                     \
    /* New project dialog */                                                              \
    X(Unusable_Project_Name_Text, 105, 1)                                                 \
    X(Project_Exists_Text, 106, 1)                                                        \
    X(Empty_Project_Name_Text, 107, 1)                                                    \
    X(From_Device_Text, 111, 2)       /* + its hint */                                    \
    X(Read_Into_Project_Texts, 113, 2) /* the update dialog's caption and description */  \
    X(Device_Kind_Text, 115, 1)                                                           \
    X(Read_Device_Text, 116, 2)       /* + its hint */                                    \
    X(Back_Without_Reading_Text, 129, 1)                                                  \
    X(Images_Lack_Text, 118, 1)       /* the notes below follow, one a line */            \
    X(Note_Rules_In_Force_Text, 119, 1)                                                   \
    X(Note_No_Mnemonic_Text, 120, 1)                                                      \
    X(Note_Decimal_Text, 121, 1)                                                          \
    X(Note_Hardware_From_Bank_Text, 122, 1)                                               \
    X(Note_Hardware_From_Bank2_Text, 123, 1)                                              \
    X(Note_Bank2_Settings_Text, 124, 1)                                                   \
    X(Note_Bank2_Receive_Text, 125, 1)                                                    \
    X(Note_No_ParGen_Text, 126, 2)    /* + the document's name + the second part */       \
    X(Note_No_Gateway_Text, 128, 1)                                                       \
    /* Communication settings dialog: a group's caption, then its fields' labels */       \
    X(Hardware_Type_Texts, 405, 2)    /* without, with Ethernet port; the update dialog's too */ \
    X(Can_Group_Text, 407, 6)         /* Baudrate, Type, TimeOut, Send Type, Timer Time */ \
    X(DeviceNet_Group_Text, 413, 5)   /* ID Device, Baudrate, Byte IN, Byte Out */        \
    X(Ethernet_Group_Text, 418, 4)    /* IP ADDRESS, SUBNET Mask, GATEWAY */              \
    X(Exit_Without_Saving_Text, 464, 1) /* asked by the rule editors too */             \
    /* Update dialog and the updaters' outcome */                                         \
    X(Unfit_Folder_Text, 738, 1)                                                          \
    X(Step_Text, 740, 1)              /* "Step " n Step_Of_Text m, then the step's name */ \
    X(Step_Of_Text, 741, 1)                                                               \
    X(Step_Name_Texts, 742, 4)        /* FW, FR, PW, PR */                                \
    X(Waiting_For_Step_Text, 746, 1)                                                      \
    X(Update_Complete_Text, 747, 1)                                                       \
    X(Update_Failed_Text, 748, 1)                                                         \
    X(No_Result_Text, 749, 1)                                                             \
    X(Exit_Code_Text, 750, 1)                                                             \
    X(Not_Started_Text, 751, 1)                                                           \
    X(Still_Running_Text, 752, 1)                                                         \
    X(No_Longer_Waiting_Text, 753, 1)                                                     \
    X(Running_Text, 754, 1)           /* program " is running: " x " s of " y " s" */     \
    X(Seconds_Of_Text, 755, 1)                                                            \
    X(Seconds_Text, 756, 1)                                                               \
    X(Wait_Caption_Text, 757, 1)                                                          \
    X(Exit_Name_Texts, 758, 7)        /* exit codes 0, 2 to 6, then any other */          \
    X(Echo_Not_Allowed_Text, 765, 1)  /* + the system's reason + the next */              \
    X(Update_Without_Check_Text, 766, 1)                                                  \
    X(Exit_Cancelled_Text, 767, 1)    /* exit code 7 */                                   \
    X(Cancel_Update_Text, 768, 1)     /* the wait indicator's button */                   \
    X(Cancelling_Text, 769, 1)                                                            \
    X(Completed_Step_Texts, 770, 4)   /* FW, FR, PW, PR done */                           \
    X(Update_Complete_Steps_Text, 774, 1) /* + the steps, Step_List_Separator_Text between */ \
    X(Step_List_Separator_Text, 775, 1)                                                   \
    X(Update_Failed_At_Text, 776, 1)  /* + the step's name (742-745) */                   \
    X(Reason_Text, 777, 1)            /* + the updater's or the device's reason */        \
    X(Steps_Completed_Text, 778, 1)   /* + the steps completed */                         \
    X(No_Step_Completed_Text, 779, 1)                                                     \
    X(Update_Cancelled_Text, 780, 1)                                                      \
    X(Broken_Off_Text, 781, 1)        /* + the step's name (742-745) + Kept_Before_Text */ \
    X(Kept_Before_Text, 782, 1)                                                           \
    X(Stop_Not_Written_Text, 783, 1)  /* + the reason */                                  \
    X(Compare_Device_Text, 784, 2)    /* + its hint */                                    \
    X(Comparison_Caption_Text, 786, 1)                                                \
    X(Device_Same_Text, 787, 1)                                                       \
    X(Comparison_Header_Texts, 788, 3)                                                \
    X(Rule_Present_Text, 791, 1)                                                      \
    X(Rule_Missing_Text, 792, 1)                                                      \
    X(Order_Differs_Text, 793, 1)                                                     \
    X(Save_Device_Project_Text, 794, 1)                                               \
    X(Device_Project_Name_Text, 795, 1)                                               \
    X(Device_Not_Read_Text, 796, 1)                                                   \
    X(Device_Project_Saved_Text, 797, 1)                                              \
    X(Close_Comparison_Text, 798, 1)                                                  \
    /* Rule editors */                                                                    \
    X(Row_Used_Text, 800, 1)                                                              \
    X(Bad_Copy_Text, 801, 1)                                                              \
    X(No_Copy_Text, 802, 1)                                                               \
    X(Row_List_Ends_Text, 803, 3)     /* empty CobID row, rows left out after it */       \
    X(Document_Rows_Text, 806, 3)     /* document rows, rows the table holds */           \
    X(Warning_Row_Text, 809, 1)       /* "Warning row " + row + the warning */            \
    X(Same_Cob_Id_Text, 810, 1)       /* + other row + Only_One_Takes_Effect_Text */      \
    X(Only_One_Takes_Effect_Text, 811, 1)                                                 \
    X(Byte_Text, 812, 1)              /* "!! Byte" + k */                                 \
    X(Writes_Position_Text, 813, 1)   /* + position */                                    \
    X(Which_Row_Text, 814, 1)         /* + other row */                                   \
    X(Writes_Too_With_Byte_Text, 815, 1) /* + other byte */                               \
    X(Beyond_Length_Text, 816, 1)                                                         \
    X(Errors_Text, 817, 1)            /* + errors + Warnings_Text + warnings */           \
    X(Warnings_Text, 818, 1)                                                              \
    X(Next_Problem_Hint_Text, 819, 1)                                                     \
    X(Map_Entry_Text, 820, 1)                                                             \
    X(Receive_Map_Caption_Text, 821, 1)                                                   \
    X(Transmit_Map_Caption_Text, 822, 1)                                                  \
    X(Not_Saved_Text, 823, 1)         /* + the row of the first empty CobID */            \
    X(Map_Used_Text, 824, 1)          /* + used + Map_Free_Text + free + conflicts */     \
    X(Map_Free_Text, 825, 1)                                                              \
    X(Map_Conflicts_Text, 826, 1)                                                         \
    X(Position_Text, 827, 1)          /* + position, then Position_Free_Text or rows */   \
    X(Position_Free_Text, 828, 1)                                                         \
    X(Position_Row_Text, 829, 1)      /* + row + Position_Byte_Text + byte */             \
    X(Position_Byte_Text, 830, 1)                                                         \
    X(Paste_Refused_Text, 831, 1)     /* + size, then Paste_Too_Wide_ or _Long_Text */    \
    X(Paste_Too_Wide_Text, 832, 2)    /* + the columns from the current cell + 833 */     \
    X(Paste_Too_Long_Text, 834, 2)    /* + the rows from the current row + 835 */ \
    X(Import_Dbc_Text, 836, 1) \
    X(Import_Dbc_Hint_Text, 837, 1) \
    X(Import_Caption_Text, 838, 1) \
    X(Import_Column_Texts, 839, 7) \
    X(Import_Name_Filter_Text, 846, 1) \
    X(Import_Sender_Filter_Text, 847, 1) \
    X(Import_Every_Node_Text, 848, 1) \
    X(Import_Converter_Node_Text, 849, 1) \
    X(Import_No_Node_Text, 850, 1) \
    X(Import_Start_Text, 851, 1) \
    X(Import_First_Free_Text, 852, 1) \
    X(Import_Button_Text, 853, 1) \
    X(Import_Cancel_Text, 854, 1) \
    X(Import_Open_Text, 855, 1) \
    X(Import_Refused_Text, 856, 1) \
    X(Import_Message_Text, 857, 1) \
    X(Import_Too_Long_Text, 858, 1) \
    X(Import_No_Data_Text, 859, 1) \
    X(Import_Needs_11_Bits_Text, 860, 1) \
    X(Import_Needs_29_Bits_Text, 861, 1) \
    X(Import_In_Table_Text, 862, 1) \
    X(Import_No_Room_Text, 863, 1) \
    X(Import_No_Row_Text, 864, 1) \
    X(Dbc_Unreadable_Text, 865, 1) \
    X(Dbc_Error_Texts, 866, 7) \
    X(Dbc_Line_Text, 873, 1) \
    X(Dbc_Column_Text, 874, 1) \
    X(Database_Conflict_Text, 875, 1) \
    X(Database_Name_Text, 876, 1)                                                        \
    /* The DeviceNet I/O map's tag list */                                                 \
    X(Export_Tag_List_Text, 877, 1)                                                       \
    X(Tag_List_Written_Text, 878, 2)  /* + signals + " signals in " + the file */         \
    X(No_Can_Database_Text, 880, 1)                                                       \
    X(Tag_List_Files_Text, 881, 2)    /* CSV, JSON */                                     \
    X(Export_Warnings_Text, 883, 1)                                                       \
    X(Close_Map_Text, 884, 1)

namespace raduvaviri::text_numbers {

#define RADUVAVIRI_TEXT_NUMBER(name, number, count) inline constexpr int name = number;
RADUVAVIRI_NAMED_TEXTS(RADUVAVIRI_TEXT_NUMBER)
#undef RADUVAVIRI_TEXT_NUMBER

inline constexpr int Next_Free_Main_Text = 40;
inline constexpr int Next_Free_New_Text = 130;
inline constexpr int Next_Free_Update_Text = 799;
inline constexpr int Next_Free_Editor_Text = 885;

// Every named text: its name, its number and how many texts it starts.
struct NamedText {
    const char* name;
    int number;
    int count;
};
#define RADUVAVIRI_TEXT_ENTRY(name, number, count) NamedText{#name, number, count},
inline constexpr NamedText All_Named_Texts[] = {RADUVAVIRI_NAMED_TEXTS(RADUVAVIRI_TEXT_ENTRY)};
#undef RADUVAVIRI_TEXT_ENTRY

}  // namespace raduvaviri::text_numbers
