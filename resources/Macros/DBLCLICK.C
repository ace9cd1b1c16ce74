/* DBLCLICK: what a double click in the edit area does while the option
   "DblClickToMacro" is on. This one selects the word under the pointer, as
   the double click does with the option off; change it to give the double
   click a meaning of your own (a copy in your macro folder comes first). */

void main(void)
{
    LYMSERVICE("CMD", "SELECT WORD");
}
