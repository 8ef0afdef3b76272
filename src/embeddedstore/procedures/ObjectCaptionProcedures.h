#pragma once
// Object captions: the text value of the type's caption property (the property whose property
// type is named by the text (0, 1355)), in its newest version.
//   dbo.LKMV_GOC   @BB int, @ID bigint, [@OTPBB int, @OTPID bigint,] @LANG int, @FBLANG int: one
//                  result set TXT, LANG with one row or none. Without the property key the
//                  object's own type names it. The text is taken in LANG, else in FBLANG, else
//                  the language-neutral one (language 0); LANG tells which was found.
//   dbo.LKMV_GMOC  @OKEYS nvarchar(max) ("bb;id;bb;id…"), @OTPBB int, @OTPID bigint, @LANG int,
//                  @FBLANG int: KEY (the 24-character object key text), TXT per object of the
//                  list that has a caption, in list order; a list that is not pairs of integers
//                  fails with 50000.
//   dbo.LKMV_GMOLC @BB int, @ID bigint (the object asking), @OTPKEYS, @OKEYS varchar(max) (caption
//                  property keys and linked object keys, "bb;id;…"), @LANG int, @FBLANG int: OTPBB,
//                  OTPID, BB, ID, TXT, LANG for each property and object that has such a caption,
//                  properties first, each in list order.

namespace kves {

class ProcedureRegistry;

void addObjectCaptionProcedures(ProcedureRegistry& registry);

}  // namespace kves
